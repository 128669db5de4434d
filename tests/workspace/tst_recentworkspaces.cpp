/*
 * Checks the recent workspace list by running the program's own commands and then comparing the
 * stored profile strings, the list the program returns and the submenu the user sees. Before each
 * test init() clears the profile and makes a new temporary folder, so a test begins with an empty
 * list and writes its own workspace files. A test starts the program, sets up the scripted
 * dialogs, queues the paths or answers that will be asked for and then runs the command. The
 * queueing has to come first, because the dialogs are answered while the command runs.
 */
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WorkspaceTestSupport.h"
#include "commands/CommandIds.h"
#include "mainframe/CMainFrame.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"
#include "workspace/RecentWorkspaces.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFile.h"

using namespace WorkspaceTest;

// The list of the last workspaces opened or saved: what enters it and in which order, where
// it is kept, the submenu that shows it and what choosing one of its entries does.
class TestRecentWorkspaces : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // A workspace file listing the given files.
    QString workspaceFile(const QString& name, const QStringList& files = {}) const {
        WorkspaceRecord record;
        record.marker = WorkspaceRecord::kOpenMarker;
        WorkspaceRecord::setText(record.name, name.toLocal8Bit());
        // The record's file slots are filled from 1, not 0: a single file goes to record.files[1]
        // and the count becomes 1.
        for (int i = 0; i < files.size(); ++i)
            WorkspaceRecord::setText(record.files[i + 1], files[i].toLocal8Bit());
        record.setCount(int(files.size()));
        writeAll(path(name), record.bytes());
        return path(name);
    }

    // Reads the four profile strings directly instead of asking RecentWorkspaces, so an unused
    // slot shows as an empty string and the result has four elements however short the list is.
    static QStringList stored() {
        QStringList paths;
        for (int i = 1; i <= 4; ++i)
            paths << Profile::GetProfileString(ProfileKeys::kRecentWorkspaceList,
                                               QString("Workspace%1").arg(i), {});
        return paths;
    }

    // The path is queued before the command runs, since the file dialog asks for it during the
    // command. A failing QVERIFY returns from this helper alone, so the calling test goes on to
    // its next line.
    static void openByDialog(ScriptedDialogs& dialogs, const QString& file) {
        dialogs.choosePaths({file});
        QVERIFY(run(Cmd::OpenWorkspace));
    }

    // The "Recent Workspac&es..." submenu of the menu bar in use, as it shows when opened.
    static QMenu* recentMenu(CMainFrame& frame) {
        // The search goes one level below the menu bar and expects a menu under each top-level
        // item. The title is matched with its ampersand, so a changed mnemonic makes the submenu
        // unfindable.
        for (QAction* top : frame.menuBar()->actions()) {
            for (QAction* item : top->menu()->actions()) {
                if (item->menu() && item->menu()->title() == "Recent Workspac&es...") {
                    // The menu is not really popped up, so the signal that comes before showing is
                    // raised by hand to let the program bring the entries up to date.
                    QMetaObject::invokeMethod(item->menu(), "aboutToShow");
                    return item->menu();
                }
            }
        }
        return nullptr;
    }

    // Hidden actions are left out and disabled ones marked, so one list comparison covers text,
    // order, visibility and state.
    static QStringList shownEntries(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions())
            if (action->isVisible())
                texts << action->text() + (action->isEnabled() ? "" : " (grey)");
        return texts;
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        // Replacing the pointer destroys the previous QTemporaryDir, which removes the last test's
        // folder with it.
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void openedWorkspacesAreListedNewestFirst() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QCOMPARE(shownEntries(recentMenu(started.frame())),
                 QStringList{"(No Recent Workspaces) (grey)"});
        QStringList files;
        for (const char* name : {"one.klw", "two.klw", "three.klw", "four.klw", "five.klw"}) {
            files << workspaceFile(name);
            openByDialog(dialogs, files.last());
        }
        // Five workspaces were opened for four places, so files[0], the oldest, has dropped out.
        QCOMPARE(stored(), (QStringList{files[4], files[3], files[2], files[1]}));
        // Opening a listed one again moves it to the front without listing it twice.
        openByDialog(dialogs, files[2]);
        // The list was 4, 3, 2, 1 by index; opening 2 again lifts it out of third place and the
        // two before it move down by one.
        QCOMPARE(stored(), (QStringList{files[2], files[4], files[3], files[1]}));
        QCOMPARE(
            shownEntries(recentMenu(started.frame())),
            (QStringList{"&1 " + files[2], "&2 " + files[4], "&3 " + files[3], "&4 " + files[1]}));
        // An invalid file never joins the list.
        const QString invalid = path("invalid.klw");
        writeAll(invalid, "not a workspace");
        openByDialog(dialogs, invalid);
        QCOMPARE(dialogs.lastMessage().text, QString(WorkspaceFile::kInvalidMessage));
        QCOMPARE(stored().first(), files[2]);
        QVERIFY(dialogs.unexpected.isEmpty());

        // The list goes with the rest of the profile.
        Profile::RemoveProfile();
        QVERIFY(RecentWorkspaces::list().isEmpty());
    }

    void savedWorkspaceMovesToTheFront() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString source = path("main.asm");
        writeAll(source, "nop\r\n");
        const QString first = workspaceFile("first.klw", {source});
        const QString second = workspaceFile("second.klw");
        // Added oldest first, so the list now reads first, second.
        RecentWorkspaces::add(second);
        RecentWorkspaces::add(first);
        QVERIFY(run(Cmd::FileNew));
        dialogs.choosePaths({first});
        QVERIFY(run(Cmd::OpenWorkspace));
        // Opening put the first workspace at the front. The second is moved ahead of it here,
        // because otherwise the save below would leave the order as it was and prove nothing.
        RecentWorkspaces::add(second);
        QCOMPARE(RecentWorkspaces::list(), (QStringList{second, first}));
        QVERIFY(run(Cmd::SaveWorkspace));
        QCOMPARE(RecentWorkspaces::list(), (QStringList{first, second}));
    }

    void choosingAnEntryOpensItAsOpenWorkspaceDoes() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString source = path("main.asm");
        writeAll(source, "nop\r\n");
        const QString project = workspaceFile("project.klw", {source});
        const QString other = workspaceFile("other.klw");
        RecentWorkspaces::add(project);
        RecentWorkspaces::add(other);

        QMenu* menu = recentMenu(started.frame());
        // Position 0 is not an entry: the entry numbered 1 is at position 1, so position 2 holds
        // the project, which was added before the other workspace.
        QAction* second = menu->actions().at(2);
        QCOMPARE(second->text(), "&2 " + project);
        QVERIFY(second->isEnabled());
        second->trigger();
        QCOMPARE(entries(), QStringList{source});
        QCOMPARE(activePath(), source);
        QCOMPARE(ProfileKeys::lastws.read(), project);
        QCOMPARE(RecentWorkspaces::list(), (QStringList{project, other}));
        QVERIFY(dialogs.messages.isEmpty());

        // In a source window, with a workspace open, the entries wait as Open Workspace does.
        menu = recentMenu(started.frame());
        QCOMPARE(started.frame().currentMenuId(), 129);
        QVERIFY(!menu->actions().at(1)->isEnabled());
        QVERIFY(!run(Cmd::RecentWorkspace1));
    }

    // With no source window an open workspace may be replaced; its unsaved changes are offered
    // for saving first, and Cancel keeps it.
    void unsavedChangesAreOfferedBeforeAnEntryReplacesTheWorkspace() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString current = workspaceFile("current.klw");
        const QString next = workspaceFile("next.klw");
        RecentWorkspaces::add(next);
        openByDialog(dialogs, current);
        // Set by hand, so that the question about unsaved changes comes up without any real edit.
        state().workspaceModified = true;
        dialogs.answer(UserDialogs::Answer::Cancel);
        // The command numbers of the entries follow each other, so adding 1 picks the second
        // entry. Opening the current workspace by dialog pushed the next one down to that place.
        QVERIFY(run(Cmd::RecentWorkspace1 + 1));
        QCOMPARE(dialogs.messageTexts(), QStringList{WorkspaceCommands::kSaveModifiedQuestion});
        QCOMPARE(ProfileKeys::lastws.read(), current);
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::RecentWorkspace1 + 1));
        QCOMPARE(ProfileKeys::lastws.read(), next);
        QCOMPARE(RecentWorkspaces::list(), (QStringList{next, current}));
        QVERIFY(dialogs.allAnswersUsed());
    }

    void anInvalidEntryIsReportedAsOpenWorkspaceReportsIt() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString broken = path("broken.klw");
        writeAll(broken, QByteArray(10, 'x'));
        RecentWorkspaces::add(broken);
        QVERIFY(run(Cmd::RecentWorkspace1));
        QCOMPARE(dialogs.messageTexts(), QStringList{WorkspaceFile::kInvalidMessage});
        QVERIFY(!state().workspace.isOpen());
    }

    void aVanishedWorkspaceIsReportedAndLeavesTheList() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString kept = workspaceFile("kept.klw");
        const QString gone = workspaceFile("gone.klw");
        RecentWorkspaces::add(kept);
        RecentWorkspaces::add(gone);
        // The file goes after it was listed, so entry 1 names a path that no longer exists.
        QVERIFY(QFile::remove(gone));
        QVERIFY(run(Cmd::RecentWorkspace1));
        QCOMPARE(dialogs.messageTexts(), QStringList{RecentWorkspaces::vanishedMessage(gone)});
        QVERIFY(dialogs.lastMessage().text.contains(gone));
        QCOMPARE(RecentWorkspaces::list(), QStringList{kept});
        // The kept workspace moves up from the second slot to the first, and the slot it leaves
        // reads as empty instead of repeating it.
        QCOMPARE(stored(), (QStringList{kept, "", "", ""}));
        QVERIFY(!state().workspace.isOpen());
        QVERIFY(documents().documents().isEmpty());
        QCOMPARE(shownEntries(recentMenu(started.frame())), QStringList{"&1 " + kept});
    }
};

VKELTO_TEST_MAIN(TestRecentWorkspaces)
#include "tst_recentworkspaces.moc"

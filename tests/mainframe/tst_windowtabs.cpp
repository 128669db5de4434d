/*
 * Drives the program through its real windows and checks what happens when the documents are shown
 * as tabs: which document is active, how tabs are labelled, moved and closed, and how the choice
 * is stored. A test begins with the RunningApp made in init(); one that needs the setting before
 * start-up drops it and starts a second program with given arguments. The small accessors resolve
 * to whichever of the two exists, so the same helpers serve both. Closing and activating may
 * finish in the event loop, so those results are polled with the QTRY macros.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QTabBar>
#include <memory>

#include "../editor/RunningApp.h"
#include "app/AppState.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/MenuResources.h"
#include "editor/CChildFrame.h"
#include "editor/EditorProperties.h"
#include "editor/EditorPropertySheet.h"
#include "editor/FindReplace.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/WindowTabs.h"
#include "platform/ProfileKeys.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceLoader.h"

// The main area's windows as tabs, chosen on the Document page of Editor Properties: the
// real sheet, the real area with its tab bar and the real Window menu actions.
class TestWindowTabs : public QObject {
    Q_OBJECT

    std::unique_ptr<RunningApp> m_run;
    // The program started with arguments, in place of m_run.
    std::unique_ptr<ScriptedDialogs> m_startDialogs;
    // Declared after m_startDialogs so that it is destroyed before them: the program may still use
    // its dialogs while it closes. cleanup() resets the two in the same order.
    std::unique_ptr<TestSupport::StartedApp> m_started;

    // One of the two programs must exist. startTabbed() empties m_run before it fills m_started,
    // so nothing built on this accessor may be called between those steps.
    CKeltoApp& app() { return m_started ? m_started->app() : *m_run->app; }
    CMainFrame& frame() { return *app().mainFrame(); }
    CMdiClient& area() { return *frame().mdiClient(); }
    // Null while the area shows sub-windows, so a caller either has tabs on already or tests the
    // result first.
    QTabBar* tabBar() { return frame().windowTabs().tabBar(); }

    // Sets "Show windows as tabs" on the Document page and presses OK; returns whether the
    // box was checked when the page showed.
    bool chooseTabs(bool tabbed) {
        // The handler is registered before the command, because it runs while execute() is showing
        // the sheet. It writes to this local by reference, so the value is ready when execute()
        // returns. The dialogs are those of m_run, which rules out calling this after
        // startTabbed().
        bool shown = false;
        m_run->dialogs->handleDialog([&](QDialog& dialog) {
            qobject_cast<CPropertySheet*>(&dialog)->setCurrentPage(2);
            auto* box = control<QCheckBox>(dialog, CEdOpt3::Control::Tabbed);
            shown = box->isChecked();
            // A click toggles the box, so it is sent only when the state differs; chooseTabs(true)
            // on a checked box would otherwise clear it. The state was read before the click and
            // is therefore the former choice.
            if (box->isChecked() != tabbed)
                box->click();
            return press(dialog, CPropertySheet::Control::Ok);
        });
        app().router().execute(Cmd::EditorProperties);
        return shown;
    }
    bool enabledInMenu(int command) {
        QAction* action = frame().action(command);
        // Brings the action up to date first; isEnabled() could otherwise report the state from
        // before the view mode changed.
        frame().updateActions({action});
        return action->isEnabled();
    }
    QStringList tabTexts() {
        QStringList texts;
        // The bar is tested in the loop condition, so without tabs the result is an empty list and
        // a comparison fails in the ordinary way.
        for (int i = 0; tabBar() && i < tabBar()->count(); ++i)
            texts << tabBar()->tabText(i);
        return texts;
    }
    CKeltoView* openFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write(bytes);
        // Closed before the program opens it, so that the buffered bytes are on disk.
        file.close();
        CKeltoDoc* document = app().documents().OpenDocumentFile(path);
        return document ? document->view() : nullptr;
    }

    // Starts the program with tabs chosen in the profile and the given arguments.
    bool startTabbed(const QStringList& arguments, const QString& workspace = {}) {
        // The order matters: the first program ends before the profile is cleared, so nothing it
        // might store on closing can replace the values written here, and the next program finds
        // them when it starts.
        m_run.reset();
        TestSupport::clearProfile();
        ProfileKeys::tabbed.write(1);
        if (!workspace.isEmpty()) {
            ProfileKeys::loadws.write(1);
            ProfileKeys::lastws.write(workspace);
        }
        // Made before the program, so that a dialog raised during start-up already meets its
        // scripted answers.
        m_startDialogs = std::make_unique<ScriptedDialogs>();
        m_started = std::make_unique<TestSupport::StartedApp>(arguments);
        return m_started->started();
    }
    static QString writeFile(const QString& path) {
        return TestSupport::writeFile(path, "nop\r\n") ? path : QString();
    }
    // Both WorkspaceFile calls report a failure by a non-empty result, so isEmpty() here reads as
    // success. The first entry that cannot be added ends the attempt before a file is created.
    static bool writeWorkspace(const QString& path, const QStringList& files) {
        AppState record;
        record.workspace.marker = WorkspaceRecord::kOpenMarker;
        for (const QString& file : files)
            if (!WorkspaceFile::AppendWorkspaceEntry(record, file.toLocal8Bit()).isEmpty())
                return false;
        return WorkspaceFile::CreateWorkspaceFile(record, path).isEmpty();
    }
    // Uses the tab's index in the area's creation-order list, so index 1 of first.asm and
    // second.asm yields the window of second.asm. An empty bar has currentIndex() -1, which gives
    // null.
    QMdiSubWindow* shownTabsWindow() {
        QTabBar* bar = tabBar();
        const QList<QMdiSubWindow*> windows = area().subWindowList(QMdiArea::CreationOrder);
        if (!bar || bar->currentIndex() < 0 || bar->currentIndex() >= windows.size())
            return nullptr;
        return windows[bar->currentIndex()];
    }

public:
    enum class Way {
        StartWithOneFile,
        TabsOnWithOneWindow,
        ClosedDownToOne,
        FirstAfterAllClosed,
        FirstInATabbedStart,
        WorkspaceOfOneFile,
        WorkspaceOfTwoFiles
    };
    // Registers the enum with Qt's meta-object system, which lets a test data column carry it.
    Q_ENUM(Way)

private:
    // Brings the program, by one way, to showing the tab of the file at the given path.
    void reachOneShownTab(Way way, QTemporaryDir& dir, QString& shown) {
        const QString first = writeFile(dir.filePath("first.asm"));
        const QString second = writeFile(dir.filePath("second.asm"));
        const QString workspace = dir.filePath("work.klw");
        // Each way ends with first.asm in front, so the path handed back is the same for all of
        // them.
        shown = first;
        switch (way) {
        case Way::StartWithOneFile:
            QVERIFY(startTabbed({"--open", first}));
            break;
        case Way::TabsOnWithOneWindow:
            // The program of init() is still in sub-window mode here, so the area has to make a
            // tab for a window that already exists.
            QVERIFY(app().documents().OpenDocumentFile(first));
            chooseTabs(true);
            break;
        case Way::ClosedDownToOne:
            QVERIFY(startTabbed({"--open", first, second}));
            QCOMPARE(tabTexts(), (QStringList{"first.asm", "second.asm"}));
            // The close box of the shown tab, the last one opened.
            qobject_cast<QAbstractButton*>(tabBar()->tabButton(1, QTabBar::RightSide))->click();
            QTRY_COMPARE(tabTexts(), QStringList{"first.asm"});
            break;
        case Way::FirstAfterAllClosed:
            QVERIFY(startTabbed({"--open", second}));
            QVERIFY(app().documents().CloseDocument(*app().documents().documents().first()));
            // Waits until the closed window has left the area; opening the next file sooner could
            // add a second tab instead of a first one.
            QTRY_VERIFY(area().subWindowList().isEmpty());
            QVERIFY(app().documents().OpenDocumentFile(first));
            break;
        case Way::FirstInATabbedStart:
            QVERIFY(startTabbed({}));
            QVERIFY(app().documents().OpenDocumentFile(first));
            break;
        case Way::WorkspaceOfOneFile:
        case Way::WorkspaceOfTwoFiles: {
            const QStringList files =
                way == Way::WorkspaceOfOneFile ? QStringList{first} : QStringList{first, second};
            QVERIFY(writeWorkspace(workspace, files));
            QVERIFY(startTabbed({}, workspace));
            // The spy is attached once the program has started, and wait() needs a signal emitted
            // while it waits. This relies on the loader finishing after startTabbed() has
            // returned.
            QSignalSpy finished(app().workspaceLoader(), &WorkspaceLoader::finished);
            QVERIFY(finished.wait());
            // The files open from the last to the first, which stays in front.
            QCOMPARE(tabTexts().size(), files.size());
            break;
        }
        }
    }

private slots:
    void init() { m_run = std::make_unique<RunningApp>(); }
    void cleanup() {
        m_run.reset();
        m_started.reset();
        m_startDialogs.reset();
    }

    // However the program comes to show a tab, that tab's document is the one it works on:
    // the menus of a document, its keys, and its path in the frame's caption.
    void theShownTabIsTheActiveDocument_data() {
        QTest::addColumn<Way>("way");
        QTest::newRow("started with one file") << Way::StartWithOneFile;
        QTest::newRow("tabs chosen with one window open") << Way::TabsOnWithOneWindow;
        QTest::newRow("closed down to one tab") << Way::ClosedDownToOne;
        QTest::newRow("first window after all were closed") << Way::FirstAfterAllClosed;
        QTest::newRow("first window of a start without files") << Way::FirstInATabbedStart;
        QTest::newRow("workspace of one file at the start") << Way::WorkspaceOfOneFile;
        QTest::newRow("workspace of two files at the start") << Way::WorkspaceOfTwoFiles;
    }
    void theShownTabIsTheActiveDocument() {
        QFETCH(Way, way);
        QTemporaryDir dir;
        QString path;
        reachOneShownTab(way, dir, path);
        // A failed check inside the helper returns from the helper alone, so the test has to look
        // at the failure flag and stop by itself.
        if (QTest::currentTestFailed())
            return;
        frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame()));

        QMdiSubWindow* window = shownTabsWindow();
        QVERIFY(window);
        // The window's title is the full path, while its tab shows just the file name.
        QCOMPARE(window->windowTitle(), path);
        QTRY_COMPARE(area().activeSubWindow(), window);
        auto* view = qobject_cast<CKeltoView*>(window->widget());
        QVERIFY(view);
        QCOMPARE(app().documents().activeView(), view);
        QCOMPARE(frame().currentMenuId(), MenuResources::kSourceMenu);
        // In a Qt window title [*] is the place of the modified mark. windowTitle() returns it as
        // written, whether or not the document is modified.
        QTRY_COMPARE(frame().windowTitle(), QString("vkelto[*] - [%1]").arg(path));

        // The keys reach the document through the window that has the focus.
        view->setFocus();
        QTest::keyClicks(view, "inc ax\r");
        QTRY_VERIFY(frame().isWindowModified());
        // A tab's text has no such placeholder, so the star is part of the text itself: first.asm
        // becomes first.asm*.
        QCOMPARE(tabTexts().at(tabBar()->currentIndex()), QFileInfo(path).fileName() + "*");
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        // The caret of the newly opened file stands at its top, so the saved bytes begin with the
        // typed line, ahead of nop.
        QVERIFY(TestSupport::readFile(path).startsWith("inc ax"));
        QTRY_VERIFY(!frame().isWindowModified());
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        FindReplaceDialog* find = app().documents().findReplace().dialog();
        QVERIFY(find && find->isVisible());
    }

    void theWindowsBecomeTabsAndBackMaximisedWindows() {
        QTemporaryDir dir;
        CKeltoView* first = openFile(dir.filePath("first.asm"), "nop\r\n");
        CKeltoView* second = openFile(dir.filePath("second.inc"), "ret\r\n");
        QVERIFY(first && second);
        QCOMPARE(area().viewMode(), QMdiArea::SubWindowView);
        QVERIFY(enabledInMenu(Cmd::Cascade));
        QVERIFY(enabledInMenu(Cmd::Tile));

        // The result is the former state of the box, so the negation checks that tabs were off
        // until now.
        QVERIFY(!chooseTabs(true));
        QCOMPARE(ProfileKeys::tabbed.read(), 1);
        QCOMPARE(area().viewMode(), QMdiArea::TabbedView);
        QVERIFY(tabBar() && tabBar()->isVisible());
        QCOMPARE(tabTexts(), (QStringList{"first.asm", "second.inc"}));
        QCOMPARE(tabBar()->tabToolTip(0), dir.filePath("first.asm"));
        QVERIFY(tabBar()->tabsClosable());
        QVERIFY(tabBar()->isMovable());
        // second.inc was opened last and stays the active window through the switch.
        QCOMPARE(tabBar()->currentIndex(), 1);
        QVERIFY(!enabledInMenu(Cmd::Cascade));
        QVERIFY(!enabledInMenu(Cmd::Tile));
        // The router refuses the command as well; it is not just greyed in the menu.
        QVERIFY(!app().router().execute(Cmd::Tile));
        // A click on a tab makes its window the active one.
        QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(0).center());
        QCOMPARE(app().documents().activeView(), first);
        QCOMPARE(frame().windowTitle(), QString("vkelto[*] - [%1]").arg(dir.filePath("first.asm")));
        // A window opened now gets its tab.
        m_run->newView("");
        QCOMPARE(tabTexts(), (QStringList{"first.asm", "second.inc", "kelto1"}));

        QVERIFY(chooseTabs(false));
        QCOMPARE(ProfileKeys::tabbed.read(), 0);
        QCOMPARE(area().viewMode(), QMdiArea::SubWindowView);
        QVERIFY(!tabBar());
        QVERIFY(area().activeSubWindow()->isMaximized());
        QCOMPARE(frame().windowTitle(), QString("vkelto[*] - [kelto1]"));
        QVERIFY(enabledInMenu(Cmd::Cascade));
        // The next window activated is maximised as well.
        QMdiSubWindow* active = area().activeSubWindow();
        area().activateNextSubWindow();
        QVERIFY(area().activeSubWindow() != active);
        QVERIFY(area().activeSubWindow()->isMaximized());
        // Built from whichever window came next, so the check does not depend on the activation
        // order of the three windows.
        QCOMPARE(frame().windowTitle(),
                 QString("vkelto[*] - [%1]").arg(area().activeSubWindow()->windowTitle()));
    }

    void theTabOfAModifiedDocumentIsMarked() {
        QTemporaryDir dir;
        CKeltoView* first = openFile(dir.filePath("first.asm"), "nop\r\n");
        CKeltoView* second = openFile(dir.filePath("second.asm"), "ret\r\n");
        chooseTabs(true);
        // The edit goes straight to the view, so this document gets its mark while the other one
        // is in front.
        first->ReplaceSel("inc ax\r\n");
        QCOMPARE(tabTexts(), (QStringList{"first.asm*", "second.asm"}));
        // Moved, the tabs keep their marks.
        tabBar()->moveTab(0, 1);
        QCOMPARE(tabTexts(), (QStringList{"second.asm", "first.asm*"}));
        second->ReplaceSel("x");
        QCOMPARE(tabTexts(), (QStringList{"second.asm*", "first.asm*"}));
        // Undo works on the active view, so this guards the next step: it must take back the x in
        // second.asm and leave the mark of first.asm.
        QCOMPARE(app().documents().activeView(), second);
        QVERIFY(app().router().execute(Cmd::EditUndo));
        QCOMPARE(tabTexts(), (QStringList{"second.asm", "first.asm*"}));
        // The document list keeps its opening order when tabs move, so first() is still first.asm,
        // whose tab now stands at index 1.
        QVERIFY(app().documents().DoFileSave(*app().documents().documents().first()));
        QCOMPARE(tabTexts(), (QStringList{"second.asm", "first.asm"}));
    }

    void aTabsCloseButtonClosesItsDocumentAskingFirst() {
        QTemporaryDir dir;
        CKeltoView* first = openFile(dir.filePath("first.asm"), "nop\r\n");
        openFile(dir.filePath("second.asm"), "ret\r\n");
        chooseTabs(true);
        first->ReplaceSel("inc ax\r\n");
        // Looks the button up again on each call, because index 0 belongs to second.asm once the
        // first tab has gone.
        auto closeButton = [this](int tab) {
            return qobject_cast<QAbstractButton*>(tabBar()->tabButton(tab, QTabBar::RightSide));
        };
        QVERIFY(closeButton(0));
        // The answer is queued before the click, since the question is asked while the click is
        // handled. Cancel must leave both the document and its mark.
        m_run->dialogs->answer(UserDialogs::Answer::Cancel);
        closeButton(0)->click();
        QCOMPARE(m_run->dialogs->messages.size(), 1);
        QCOMPARE(tabTexts(), (QStringList{"first.asm*", "second.asm"}));
        m_run->dialogs->answer(UserDialogs::Answer::No);
        closeButton(0)->click();
        QTRY_COMPARE(tabTexts(), QStringList{"second.asm"});
        QCOMPARE(app().documents().documents().size(), 1);
        // second.asm is unmodified and closes without a question, so the message count below stays
        // at two: one for Cancel and one for No.
        closeButton(0)->click();
        QTRY_VERIFY(app().documents().documents().isEmpty());
        QCOMPARE(frame().windowTitle(), QString("vkelto[*]"));
        QCOMPARE(m_run->dialogs->messages.size(), 2);
        QVERIFY(m_run->dialogs->allAnswersUsed());
    }

    void theChoiceIsKeptForTheNextStart() {
        m_run.reset();
        TestSupport::clearProfile();
        ProfileKeys::tabbed.write(1);
        {
            // Scoped so that this program has ended before the next one is made.
            TestSupport::StartedApp started;
            QVERIFY(started.started());
            QCOMPARE(started.frame().mdiClient()->viewMode(), QMdiArea::TabbedView);
            started.app().documents().OnFileNew();
            QCOMPARE(started.frame().windowTabs().tabBar()->tabText(0), QString("kelto1"));
        }
        m_run = std::make_unique<RunningApp>();
        // The 1 written above does not carry over to a new RunningApp, which comes up with
        // sub-windows, the state the other tests start from.
        QCOMPARE(frame().mdiClient()->viewMode(), QMdiArea::SubWindowView);
    }
};

VKELTO_TEST_MAIN(TestWindowTabs)
#include "tst_windowtabs.moc"

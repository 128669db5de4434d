/*
 * Checks the tree that mirrors the program's open documents, by direct calls, by commands and by
 * mouse clicks. Documents are opened, saved and closed through the document manager or the command
 * router, and the tests then read the tree's items back. An entry's text is the lower-cased file
 * name followed by the document's key in brackets; opening and removal depend on cutting that key
 * out again, so many of the names used here make the cut hard. init() clears the profile and makes
 * a new folder for the test's files before a test starts its own program.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/AppState.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/WorkspaceTree.h"

namespace {

// Needs a program started by the calling test, so the helpers built on it are used after a
// StartedApp has been made.
CKeltoApp& app() {
    return *TestSupport::currentApp();
}
DocumentManager& documents() {
    return app().documents();
}
// Passes on the router's result, which tells whether the command was carried out; the tests of
// internal errors ignore it on purpose and look at the error code.
bool run(int command) {
    return app().router().execute(command);
}

// Takes the direct children in the order shown, so one comparison checks membership, text and
// sorting together.
QStringList childTexts(const QTreeWidgetItem* group) {
    QStringList texts;
    for (int i = 0; i < group->childCount(); ++i)
        texts << group->child(i)->text(0);
    return texts;
}

// An open popup is a top-level widget. The visibility test skips menus that exist but are not
// open, and null means that none is up yet, so the caller can poll.
QMenu* shownPopup() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

} // namespace

// The Tree toolbar's list of open documents: its headings, where each document goes and in
// what order, bringing a document to the front, and the right-click popups.
class TestWorkspaceTree : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // The name may hold folders, as in "b/x.asm", and they are created too. Calling it again with
    // the same name writes the same bytes and returns the same path, so tests also use it just to
    // build an expected text.
    QString file(const QString& name) const {
        const QString path = QDir(m_dir->path()).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write("nop\r\n");
        return path;
    }

    // The object that manages the entries, found by its type below the frame; widget() is the
    // control on which they are shown and clicked.
    static WorkspaceTree& tree() { return *app().mainFrame()->findChild<WorkspaceTree*>(); }
    static QTreeWidget* widget() { return app().mainFrame()->tree(); }

    // Compares the key in the brackets and not the name in front of it, so a/x.asm and b/x.asm are
    // told apart although both entries begin with x.asm. Gives null when no entry has the key.
    static QTreeWidgetItem* entryOf(const QString& key) {
        for (QTreeWidgetItem* item : tree().openFileEntries())
            if (WorkspaceTree::pathPart(item->text(0)) == key)
                return item;
        return nullptr;
    }

    // Clears first, so that afterwards just the given item is selected, or nothing when it is
    // null.
    static void select(QTreeWidgetItem* item) {
        widget()->clearSelection();
        if (item) {
            widget()->setCurrentItem(item);
            item->setSelected(true);
        }
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        // Replacing the pointer also deletes the previous test's folder with its files.
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void headingsComeFirstInTheirOrder() {
        TestSupport::StartedApp started;
        QTreeWidget* control = widget();
        // The headings are there before any document is open, and their positions 0, 1 and 2 are
        // the group numbers used in the test data below.
        QCOMPARE(control->topLevelItemCount(), 3);
        const QStringList expected = {"Source File(s)", "Include File(s)", "Misc File(s)"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(control->topLevelItem(i)->text(0), expected[i]);
            QVERIFY(control->topLevelItem(i)->font(0).bold());
            QVERIFY(!control->topLevelItem(i)->isExpanded());
        }
        QCOMPARE(started.frame().findBox()->count(), 0);
        QCOMPARE(started.frame().toolBar(CMainFrame::TreeBarId)->objectName(), QString("bar164"));
    }

    void documentsAreGroupedByTheirExactExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("group");
        QTest::newRow("source") << "Boot.asm" << 0;
        // The extension is compared with its case: BOOT.ASM lands under Misc, although Boot.asm is
        // a source file.
        QTest::newRow("upper-case extension") << "BOOT.ASM" << 2;
        QTest::newRow("include") << "keys.inc" << 1;
        QTest::newRow("text") << "readme.txt" << 2;
        QTest::newRow("no extension") << "noext" << 2;
        QTest::newRow("parentheses") << "copy (2).asm" << 0;
    }

    void documentsAreGroupedByTheirExactExtension() {
        QFETCH(QString, name);
        QFETCH(int, group);
        TestSupport::StartedApp started;
        const QString path = file("Work/" + name);
        QVERIFY(documents().OpenDocumentFile(path));
        QTreeWidgetItem* heading = widget()->topLevelItem(group);
        // The name is lowered but the key keeps its case: Boot.asm gives "boot.asm -- (", then the
        // path ending in Work/Boot.asm, then ")".
        QCOMPARE(childTexts(heading), QStringList{name.toLower() + " -- (" + path + ")"});
        QVERIFY(!heading->child(0)->font(0).bold());
        QCOMPARE(tree().openFileEntries().size(), 1);
        // Adding an entry leaves its heading collapsed, which is why the tests that click an entry
        // expand the heading first.
        QVERIFY(!heading->isExpanded());
    }

    void entryTextKeepsTheKeyAndLowersTheName_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("drive path") << "C:\\Src\\Boot.ASM"
                                    << "boot.asm -- (C:\\Src\\Boot.ASM)";
        QTest::newRow("title") << "kelto1"
                               << "kelto1 -- (kelto1)";
        QTest::newRow("separator in the name") << "a -- (b).asm"
                                               << "a -- (b).asm -- (a -- (b).asm)";
        // This text holds the separator four times. The first lies inside the lowered name and the
        // last two inside the key, so cutting at either the first or the last would give a wrong
        // key; the second is the right one.
        QTest::newRow("separator in the folder and the name")
            << "/p -- (q)/X -- (Y).asm"
            << "x -- (y).asm -- (/p -- (q)/X -- (Y).asm)";
        QTest::newRow("parentheses") << "/w/copy (2).asm"
                                     << "copy (2).asm -- (/w/copy (2).asm)";
        // Two brackets end this text. The outer one closes the key and the inner one belongs to
        // the file name, so the key is /w/x) with one bracket left.
        QTest::newRow("closing bracket at the end") << "/w/x)"
                                                    << "x) -- (/w/x))";
    }

    void entryTextKeepsTheKeyAndLowersTheName() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        // The two functions must be inverses as far as the key goes: one builds the text, the
        // other recovers the key from the text alone. Both are static, so no program is started.
        QCOMPARE(WorkspaceTree::entryText(key), text);
        QCOMPARE(WorkspaceTree::pathPart(text), key);
    }

    // Files whose names hold the separator or brackets: a double click brings each to the
    // front, and its entry goes when its window closes.
    void unusualNamesAreActivatedAndRemoved_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("separator") << "x -- (y).asm";
        QTest::newRow("separator in the folder") << "d -- (e)/x -- (y).asm";
        QTest::newRow("parentheses") << "copy (2).asm";
    }
    void unusualNamesAreActivatedAndRemoved() {
        QFETCH(QString, name);
        TestSupport::StartedApp started;
        started.frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&started.frame()));
        CKeltoDoc* wanted = documents().OpenDocumentFile(file(name));
        // Opened second, so it is in front and the double click has a real change to make.
        QVERIFY(wanted && documents().OpenDocumentFile(file("other.asm")));
        // An item below a collapsed heading has no visible rectangle, and there would be no point
        // to click.
        tree().sourceGroup()->setExpanded(true);
        QTreeWidgetItem* entry = entryOf(wanted->GetPathName());
        QVERIFY(entry);
        const QPoint at = widget()->visualItemRect(entry).center();
        QTest::mouseClick(widget()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(widget()->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(documents().activeDocument(), wanted);
        // Closes the active document, which the line above has made sure is the wanted one.
        QVERIFY(run(Cmd::FileClose));
        QCOMPARE(childTexts(tree().sourceGroup()),
                 QStringList{"other.asm -- (" + file("other.asm") + ")"});
        QCOMPARE(tree().openFileEntries().size(), 1);
    }

    void equalNamesAreOrderedByTheirFullText() {
        TestSupport::StartedApp started;
        const QString second = file("b/x.asm");
        const QString first = file("a/x.asm");
        const QString other = file("a/w.asm");
        // Opened in exactly the reverse of the expected order, so plain insertion order cannot
        // pass for sorting. The names are compared first, then the paths decide between the two
        // x.asm.
        for (const QString& path : {second, first, other})
            QVERIFY(documents().OpenDocumentFile(path));
        QCOMPARE(childTexts(tree().sourceGroup()),
                 QStringList({"w.asm -- (" + other + ")", "x.asm -- (" + first + ")",
                              "x.asm -- (" + second + ")"}));
    }

    void untitledThenSavedMovesToItsGroup() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(run(Cmd::FileNew));
        QCOMPARE(childTexts(tree().miscGroup()), QStringList{"kelto1 -- (kelto1)"});
        const QString target = QDir(m_dir->path()).filePath("x.inc");
        // The path is queued before the command, because Save As asks for it while the command
        // runs.
        dialogs.choosePaths({target});
        QVERIFY(run(Cmd::FileSaveAs));
        // Saving changes both the key, from kelto1 to the path, and the group, from no extension
        // to .inc. The old entry has to go, or the document would be listed twice.
        QCOMPARE(tree().miscGroup()->childCount(), 0);
        QCOMPARE(childTexts(tree().includeGroup()), QStringList{"x.inc -- (" + target + ")"});
        QCOMPARE(tree().openFileEntries().size(), 1);
    }

    void closingRemovesExactlyItsEntry() {
        TestSupport::StartedApp started;
        const QStringList paths = {file("one.asm"), file("two (2).asm"), file("three.inc")};
        for (const QString& path : paths)
            QVERIFY(documents().OpenDocumentFile(path));
        QVERIFY(run(Cmd::FileNew));
        // The list is in opening order, so index 1 is "two (2).asm", whose name has brackets of
        // its own.
        CKeltoDoc* middle = documents().documents()[1];
        QVERIFY(documents().CloseDocument(*middle, false));
        QStringList order;
        for (QTreeWidgetItem* item : tree().openFileEntries())
            order << WorkspaceTree::pathPart(item->text(0));
        // The opening order with the closed document taken out; the entries on either side of it
        // are untouched.
        QCOMPARE(order, QStringList({paths[0], paths[2], "kelto1"}));
        QCOMPARE(childTexts(tree().sourceGroup()), QStringList{"one.asm -- (" + paths[0] + ")"});
    }

    void aFileOpenedByARelativeNameIsListedAndRemovedByItsFullPath() {
        TestSupport::StartedApp started;
        const QString full = file("rel.asm");
        const QString startFolder = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        CKeltoDoc* document = documents().OpenDocumentFile("rel.asm");
        // Put back before any check can leave the test early, so that later tests do not run from
        // a temporary folder. The close below also shows that removal does not need the old
        // current folder.
        QDir::setCurrent(startFolder);
        QVERIFY(document);
        QCOMPARE(childTexts(tree().sourceGroup()), QStringList{"rel.asm -- (" + full + ")"});
        QVERIFY(documents().CloseDocument(*document, false));
        QVERIFY(tree().openFileEntries().isEmpty());
        QCOMPARE(tree().sourceGroup()->childCount(), 0);
    }

    void entriesAreNotLimitedToAHundred() {
        TestSupport::StartedApp started;
        // Adds entries directly, with no documents behind them. i runs from 0 to 100, so f100.asm
        // is the 101st entry and the one that a limit of a hundred would lose.
        for (int i = 0; i < 101; ++i)
            tree().AddOpenFileEntry(QString("/many/f%1.asm").arg(i));
        QCOMPARE(tree().openFileEntries().size(), 101);
        QCOMPARE(tree().sourceGroup()->childCount(), 101);
        tree().RemoveOpenFileEntry("/many/f100.asm");
        QCOMPARE(tree().openFileEntries().size(), 100);
        QVERIFY(!entryOf("/many/f100.asm"));
    }

    void openBringsTheSelectedDocumentToTheFront_data() {
        QTest::addColumn<bool>("untitled");
        QTest::newRow("file with a path") << false;
        QTest::newRow("untitled document") << true;
    }

    void openBringsTheSelectedDocumentToTheFront() {
        QFETCH(bool, untitled);
        TestSupport::StartedApp started;
        CKeltoDoc* wanted =
            untitled ? documents().OnFileNew() : documents().OpenDocumentFile(file("copy (2).asm"));
        QVERIFY(wanted);
        QVERIFY(documents().OpenDocumentFile(file("other.asm")));
        // Makes sure the command has something to do; were the wanted document already in front,
        // the test would prove nothing.
        QVERIFY(documents().activeDocument() != wanted);
        // name() equals the entry's key in both rows: the path for a file, the title for an
        // untitled document.
        select(entryOf(wanted->name()));
        QVERIFY(run(Cmd::TreeOpen));
        QCOMPARE(documents().activeDocument(), wanted);
        // Still two, so the command brought the open document forward and did not load the file a
        // second time.
        QCOMPARE(documents().documents().size(), 2);
        QCOMPARE(wanted->frame()->windowTitle(), wanted->name());
    }

    void openOfAHeadingChangesNoWindow() {
        TestSupport::StartedApp started;
        CKeltoDoc* first = documents().OpenDocumentFile(file("a.asm"));
        QVERIFY(documents().OpenDocumentFile(file("b.asm")));
        QVERIFY(first);
        CKeltoDoc* active = documents().activeDocument();
        select(tree().sourceGroup());
        // The command counts as carried out even for a heading; it just leaves the windows alone.
        QVERIFY(run(Cmd::TreeOpen));
        QCOMPARE(documents().activeDocument(), active);
    }

    void doubleClicks() {
        TestSupport::StartedApp started;
        started.frame().show();
        started.frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&started.frame()));
        CKeltoDoc* wanted = documents().OpenDocumentFile(file("a.asm"));
        QVERIFY(wanted && documents().OpenDocumentFile(file("b.asm")));
        QTreeWidgetItem* heading = tree().sourceGroup();
        QWidget* viewport = widget()->viewport();
        // The heading comes first: its double click expands the group without activating a
        // document, and that in turn makes the entry below it clickable.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, widget()->visualItemRect(heading).center());
        QTest::mouseDClick(viewport, Qt::LeftButton, {},
                           widget()->visualItemRect(heading).center());
        QTRY_VERIFY(heading->isExpanded());
        QVERIFY(documents().activeDocument() != wanted);
        QTreeWidgetItem* entry = entryOf(wanted->GetPathName());
        // Measured after the heading has expanded, because visualItemRect() follows the present
        // layout.
        const QPoint at = widget()->visualItemRect(entry).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTRY_COMPARE(documents().activeDocument(), wanted);
    }

    void rightClickShowsThePopupOfTheSelection_data() {
        QTest::addColumn<int>("selection"); // 0 none, 1 heading, 2 entry
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("caption");
        // The popup's number is 5 plus the selection code: 0 gives popup5, 1 gives popup6 and 2
        // gives popup7.
        QTest::newRow("nothing selected") << 0 << "popup5"
                                          << "TreeBack";
        QTest::newRow("heading selected") << 1 << "popup6"
                                          << "TreeItemBold";
        QTest::newRow("entry selected") << 2 << "popup7"
                                        << "TreeItem";
    }

    void rightClickShowsThePopupOfTheSelection() {
        QFETCH(int, selection);
        QFETCH(QString, popup);
        QFETCH(QString, caption);
        TestSupport::StartedApp started;
        started.frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&started.frame()));
        QVERIFY(documents().OpenDocumentFile(file("a.asm")));
        // Gives the entry and the headings visible places before the click position is worked out.
        widget()->expandAll();
        QTreeWidgetItem* selected = selection == 0 ? nullptr
                                    : selection == 1
                                        ? tree().includeGroup()
                                        : entryOf(QDir(m_dir->path()).filePath("a.asm"));
        select(selected);
        // The click lands on another item; the popup follows the selection, not the pointer.
        const QPoint at = widget()->visualItemRect(tree().miscGroup()).center();
        QTest::mouseClick(widget()->viewport(), Qt::RightButton, {}, at);
        QMenu* menu = nullptr;
        // The lookup is part of the condition, so each round of polling searches again until the
        // popup is up.
        QTRY_VERIFY((menu = shownPopup()) != nullptr);
        QCOMPARE(menu->objectName(), popup);
        QCOMPARE(menu->title(), caption);
        // The popup opens at the tree's top left corner and not at the place of the click.
        QCOMPARE(menu->pos(), widget()->mapToGlobal(QPoint(0, 0)));
        // The right click has not moved the selection. value(0) gives null for an empty list,
        // which matches the row with nothing selected.
        QCOMPARE(widget()->selectedItems().value(0), selected);
        if (selection == 2) {
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == Cmd::CloseFile)
                    QVERIFY(!action->isEnabled());
                if (action->data().toInt() == Cmd::TreeOpen)
                    QVERIFY(action->isEnabled());
            }
        }
        menu->close();
    }

    void internalErrorsOfTheTree_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("open without a selection") << 0;
        QTest::newRow("open of an entry without separator") << 2;
        QTest::newRow("removal meets an entry without separator") << 4;
    }

    void internalErrorsOfTheTree() {
        QFETCH(int, code);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // A start value that none of the rows expects, so the row for code 0 proves that the code
        // was written and not just left at zero.
        app().state().internalErrorCode = 99;
        CKeltoDoc* document = documents().OpenDocumentFile(file("a.asm"));
        QVERIFY(document);
        QTreeWidgetItem* entry = entryOf(document->GetPathName());
        // Retry hands the error on and keeps its code.
        dialogs.answer(UserDialogs::Answer::Retry);
        if (code == 0) {
            select(nullptr);
            run(Cmd::TreeOpen);
        } else {
            // Without the separator no key can be cut from the text, which makes both opening and
            // removal fail on this entry.
            entry->setText(0, "no separator");
            select(entry);
            if (code == 2)
                run(Cmd::TreeOpen);
            else
                documents().CloseDocument(*document, false);
        }
        QCOMPARE(app().state().internalErrorCode, code);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].icon, UserDialogs::Icon::Critical);
        // The tree is left as it was.
        QCOMPARE(tree().openFileEntries().size(), 1);
        // Restores a well-formed text, so that the program can close without meeting the broken
        // entry again; just one answer was queued, and the dialogs are destroyed before the
        // program.
        entry->setText(0, WorkspaceTree::entryText(QDir(m_dir->path()).filePath("a.asm")));
    }
};

VKELTO_TEST_MAIN(TestWorkspaceTree)
#include "tst_workspacetree.moc"

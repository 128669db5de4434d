/*
 * Drives the running program through its symbol features: the symbols pane, the jump to a
 * definition, the list of uses, the way back and forward, and the set of files the index covers.
 * Each test gets a fresh folder with one program and two include files, a set of scripted dialogs
 * and a newly started app. Most tests call openMain first, which waits until the index has read
 * all three files, then place the caret and send real keys or clicks. The index and the pane catch
 * up in the background, so checks that depend on them are retried until they hold or time out.
 * Expected lines and columns come straight from the sample texts, so a change there shifts the
 * numbers in the tests.
 */
#include <QtTest>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "app/SymbolFeeder.h"
#include "assembler/CMakeSettingsDialog.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/FindResultsPane.h"
#include "mainframe/SymbolsPane.h"
#include "symbols/SymbolIndex.h"
#include "workspace/WorkspaceRecord.h"

namespace {

// A program and its two include files: a procedure in one, a name defined in both, uses in
// code, in a comment and in a string.
const QByteArray kMain = "include defs.inc\r\n"             // 1
                         "include other.inc\r\n"            // 2
                         "; call helper from a comment\r\n" // 3
                         "start:\r\n"                       // 4
                         "    mov ax, COUNT\r\n"            // 5
                         "    call helper\r\n"              // 6
                         "    db 'helper', \"HELPER\"\r\n"  // 7
                         "zeta:\r\n"                        // 8
                         "main PROC\r\n"                    // 9
                         "    call Twice\r\n"               // 10
                         "    jmp nowhere\r\n"              // 11
                         "main ENDP\r\n"                    // 12
                         "alpha: nop\r\n";                  // 13
// COUNT has its one definition here, at characters 0 to 5 of the first line. Helper is spelled
// with a capital while main.asm calls it in lower case, which lets the tests tell the name at the
// caret from the name at the definition.
const QByteArray kDefs = "COUNT EQU 5\r\n"
                         "Helper PROC\r\n"
                         "    mov cx, COUNT\r\n"
                         "    ret ; back to helper's caller\r\n"
                         "Helper ENDP\r\n"
                         "Twice: nop\r\n";
// Defines twice a second time, in another case than defs.inc, so that a jump to it has two
// targets.
const QByteArray kOther = "twice: ret\r\n"
                          "call HELPER\r\n";

} // namespace

class TestSymbols : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void thePaneListsTheDocumentsSymbolsByKind();
    void thePaneKeepsItsPlaceWithTheBars();
    void thePaneFiltersAndSortsByName_data();
    void thePaneFiltersAndSortsByName();
    void aClickOrEnterInThePaneGoesToTheDefinition();
    void thePaneFollowsTheCaret();
    void thePaneShowsTheActiveWindowsFile();
    void thePaneFollowsTyping();
    void f12OpensTheIncludedDefinitionWithTheNameSelected();
    void twoDefinitionsAreListedToChooseFrom();
    void anUnknownWordIsToldInTheStatusBar();
    void ctrlClickGoesToTheDefinition();
    void goBackAndForwardWalkTheJumps();
    void shiftF12ListsTheUsesOutsideCommentsAndStrings();
    void theIndexCoversTheIncludeFolderOfTheMakeSettings();
    void theIndexCoversTheWorkspacesFilesWhenClosed();

private:
    // This and the helpers below look their object up on each call, so they stay right when a test
    // replaces m_app with a second run of the program.
    CKeltoApp& app() { return m_app->app(); }
    SymbolsPane& pane() { return *m_app->frame().findChild<SymbolsPane*>(); }
    FindResultsPane& results() { return *FindResultsPane::of(&m_app->frame()); }
    QString path(const char* name) const { return QDir(m_folder->path()).filePath(name); }
    // Opens main.asm in the shown frame, once the index knows its includes.
    CKeltoView* openMain();
    // Puts an empty selection in front of the first occurrence of the given text; line counts from
    // 1, like the numbers beside kMain.
    void putCaret(CKeltoView* view, int line, const QString& before);
    static QStringList rows(const QAbstractItemModel& model);
    bool canRun(int id) { return CommandRouter::Pass(app().router()).state(id).enabled; }
    void press(CKeltoView* view, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

    // Declared in the order they are built. The app uses the folder's files and the dialogs, so it
    // is the first to go in cleanup.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestSupport::StartedApp> m_app;
};

void TestSymbols::init() {
    TestSupport::clearProfile();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(TestSupport::writeFile(path("main.asm"), kMain));
    QVERIFY(TestSupport::writeFile(path("defs.inc"), kDefs));
    QVERIFY(TestSupport::writeFile(path("other.inc"), kOther));
    // Made before the app starts, so the script is already there for a dialog that comes up during
    // the start.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_app = std::make_unique<TestSupport::StartedApp>();
    QVERIFY(m_app->started());
    // The key and focus checks need a window that is really on the screen, hence the wait for its
    // exposure.
    m_app->frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->frame()));
}

void TestSymbols::cleanup() {
    // The app ends before the list is checked, so an unexpected dialog during its shutdown fails
    // the test too.
    m_app.reset();
    QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
    m_dialogs.reset();
    m_folder.reset();
}

// Returns null if the file does not open or the index is not ready in time; callers verify the
// result before using it.
CKeltoView* TestSymbols::openMain() {
    CKeltoDoc* document = app().documents().OpenDocumentFile(path("main.asm"));
    if (!document)
        return nullptr;
    const SymbolIndex& index = app().symbols();
    // The index is asked by its own form of a path, so the path goes through normalPath first.
    const QString main = SymbolIndex::normalPath(path("main.asm"));
    if (!QTest::qWaitFor([&] {
            // Two definitions of twice mean that both include files have been read, one from each.
            // The lookup is in lower case, yet it counts "Twice:" in defs.inc as well.
            return index.definitions("twice").size() == 2 && !index.symbolsOf(main).isEmpty() &&
                   !index.isBusy();
        }))
        return nullptr;
    // press() sends its keys to the widget with the focus, so the view has to have it before a
    // test starts.
    document->view()->setFocus();
    return document->view();
}

void TestSymbols::putCaret(CKeltoView* view, int line, const QString& before) {
    const int at = view->LineIndex(line - 1) + int(view->GetLine(line - 1, 1000).indexOf(before));
    view->SetSel(at, at);
}

// Flattens a model of two levels into one string per group, such as "Labels (2): start, zeta", so
// a whole tree can be compared at once. Deeper levels are not visited.
QStringList TestSymbols::rows(const QAbstractItemModel& model) {
    QStringList texts;
    for (int group = 0; group < model.rowCount(); ++group) {
        const QModelIndex parent = model.index(group, 0);
        QStringList children;
        for (int row = 0; row < model.rowCount(parent); ++row)
            children << model.index(row, 0, parent).data().toString();
        texts << parent.data().toString() + ": " + children.join(", ");
    }
    return texts;
}

void TestSymbols::press(CKeltoView* view, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Goes to the focus widget, as a key from the keyboard would; the view serves when nothing has
    // the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view;
    QTest::keyClick(target, key, modifiers);
}

void TestSymbols::thePaneListsTheDocumentsSymbolsByKind() {
    QVERIFY(openMain());
    QVERIFY(app().router().execute(Cmd::ToggleSymbolsPane));
    QVERIFY(pane().isVisible());
    QTRY_COMPARE(rows(*pane().list()->model()),
                 QStringList({"Procedures (1): main", "Labels (3): start, zeta, alpha",
                              "Includes (2): defs.inc, other.inc"}));
    // The same command hides the pane again when it is showing.
    QVERIFY(app().router().execute(Cmd::ToggleSymbolsPane));
    QVERIFY(!pane().isVisible());
}

void TestSymbols::thePaneKeepsItsPlaceWithTheBars() {
    QVERIFY(app().router().execute(Cmd::ToggleSymbolsPane));
    // Moved by the test itself, so that the place found after the restart has to come from what
    // the first run stored.
    m_app->frame().addDockWidget(Qt::LeftDockWidgetArea, &pane());
    QVERIFY(m_app->frame().close());
    // The first app has to be gone before the second starts. The profile is cleared in init alone,
    // so the second run finds what the first one left.
    m_app.reset();
    m_app = std::make_unique<TestSupport::StartedApp>();
    QVERIFY(m_app->started());
    QCOMPARE(m_app->frame().dockWidgetArea(&pane()), Qt::LeftDockWidgetArea);
    // The second frame is not shown by this test, so isVisible() would depend on the window;
    // isHidden() asks about the pane's own state.
    QVERIFY(!pane().isHidden());
    QVERIFY(CommandRouter::Pass(app().router()).state(Cmd::ToggleSymbolsPane).checked);
}

void TestSymbols::thePaneFiltersAndSortsByName_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("file order") << "" << false
                                << QStringList({"Procedures (1): main",
                                                "Labels (3): start, zeta, alpha",
                                                "Includes (2): defs.inc, other.inc"});
    QTest::newRow("by name") << "" << true
                             << QStringList({"Procedures (1): main",
                                             "Labels (3): alpha, start, zeta",
                                             "Includes (2): defs.inc, other.inc"});
    // "TA" is found in start and zeta but not in alpha or main. Groups left without a match
    // disappear, and the count in the title is that of the rows left.
    QTest::newRow("filter, any case") << "TA" << false << QStringList({"Labels (2): start, zeta"});
    // Every label has an "a", and so does main, but neither include name does, so the Includes
    // group goes.
    QTest::newRow("filter by name")
        << "a" << true << QStringList({"Procedures (1): main", "Labels (3): alpha, start, zeta"});
    QTest::newRow("nothing matches") << "qqq" << false << QStringList();
}

void TestSymbols::thePaneFiltersAndSortsByName() {
    QFETCH(QString, filter);
    QFETCH(bool, byName);
    QFETCH(QStringList, expected);
    QVERIFY(openMain());
    QVERIFY(app().router().execute(Cmd::ToggleSymbolsPane));
    // The list has to be complete before the filter is typed, since the comparison at the end is
    // made once, without retrying. The pane therefore has to apply the filter and the order at
    // once.
    QTRY_COMPARE(pane().list()->model()->rowCount(), 3);
    pane().byName()->setChecked(byName);
    QTest::keyClicks(pane().filter(), filter);
    QCOMPARE(rows(*pane().list()->model()), expected);
}

void TestSymbols::aClickOrEnterInThePaneGoesToTheDefinition() {
    CKeltoView* view = openMain();
    QVERIFY(view);
    QVERIFY(app().router().execute(Cmd::ToggleSymbolsPane));
    QTreeView& list = *pane().list();
    QTRY_COMPARE(list.model()->rowCount(), 3);
    // Group 1 is Labels, and its row 2 is the third label in file order.
    const QModelIndex alpha = list.model()->index(2, 0, list.model()->index(1, 0));
    QCOMPARE(alpha.data().toString(), "alpha");
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(alpha).center());
    QCOMPARE(view->GetSelText(), "alpha");
    QCOMPARE(view->LineFromChar(-1), 12);
    // The click hands the focus to the editor, so typing can go on at the definition.
    QCOMPARE(QApplication::focusWidget(), view);

    // The include rows lead to the include line.
    list.setFocus();
    list.setCurrentIndex(list.model()->index(1, 0, list.model()->index(2, 0)));
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(app().documents().activeView(), view);
    QCOMPARE(view->LineFromChar(-1), 1);
}

void TestSymbols::thePaneFollowsTheCaret() {
    CKeltoView* view = openMain();
    QVERIFY(view);
    QVERIFY(app().router().execute(Cmd::ToggleSymbolsPane));
    QTreeView& list = *pane().list();
    QTRY_COMPARE(list.model()->rowCount(), 3);
    putCaret(view, 11, "nowhere");
    QTRY_COMPARE(list.currentIndex().data().toString(), "main");
    QVERIFY(list.selectionModel()->isSelected(list.currentIndex()));
    putCaret(view, 5, "COUNT");
    QTRY_VERIFY(list.selectionModel()->selectedIndexes().isEmpty());
    // The procedure's own first and last lines are in it.
    putCaret(view, 12, "ENDP");
    QTRY_COMPARE(list.currentIndex().data().toString(), "main");
}

void TestSymbols::thePaneShowsTheActiveWindowsFile() {
    QVERIFY(openMain());
    QVERIFY(app().router().execute(Cmd::ToggleSymbolsPane));
    QTRY_COMPARE(pane().list()->model()->rowCount(), 3);
    QVERIFY(app().documents().OpenDocumentFile(path("defs.inc")));
    QTRY_COMPARE(
        rows(*pane().list()->model()),
        QStringList({"Procedures (1): Helper", "Labels (1): Twice", "Equates (1): COUNT"}));
    // Back to the window already open.
    QVERIFY(app().documents().OpenDocumentFile(path("main.asm")));
    // Compared without retrying: the symbols of main.asm are known already, so the pane has to
    // switch together with the window.
    QCOMPARE(rows(*pane().list()->model()).value(0), "Procedures (1): main");
    // A window without a file lists nothing.
    QVERIFY(app().documents().OnFileNew());
    // The new window has no path, and the rows of the file shown before must not stay.
    QCOMPARE(pane().list()->model()->rowCount(), 0);
}

void TestSymbols::thePaneFollowsTyping() {
    CKeltoView* view = openMain();
    QVERIFY(view);
    QVERIFY(app().router().execute(Cmd::ToggleSymbolsPane));
    QTRY_COMPARE(pane().list()->model()->rowCount(), 3);
    view->SetSel(0, 0);
    // The text is typed and not saved, so the new label can reach the pane only from the open
    // document. It becomes the first line, which puts it in front of start.
    QTest::keyClicks(view, "typed:");
    QTest::keyClick(view, Qt::Key_Return);
    // value(1) gives an empty string while the list has fewer groups, so a retry during a rebuild
    // simply fails and tries again.
    QTRY_COMPARE(rows(*pane().list()->model()).value(1), "Labels (4): typed, start, zeta, alpha");
}

void TestSymbols::f12OpensTheIncludedDefinitionWithTheNameSelected() {
    CKeltoView* view = openMain();
    QVERIFY(view);
    // Inside the word, between "he" and "lper", to show that the whole name around the caret is
    // looked up.
    putCaret(view, 6, "lper");
    press(view, Qt::Key_F12);
    CKeltoDoc* document = app().documents().activeDocument();
    QCOMPARE(QFileInfo(document->GetPathName()).fileName(), "defs.inc");
    // Selected as the definition spells it, with the capital, though the call has helper. The line
    // checked next is the second of defs.inc, counted from 0.
    QCOMPARE(document->view()->GetSelText(), "Helper");
    QCOMPARE(document->view()->LineFromChar(-1), 1);
}

void TestSymbols::twoDefinitionsAreListedToChooseFrom() {
    CKeltoView* view = openMain();
    QVERIFY(view);
    putCaret(view, 10, "Twice");
    press(view, Qt::Key_F12);
    // With two candidates nothing is opened yet; the caller stays active until a row is chosen.
    QCOMPARE(app().documents().activeView(), view);
    QVERIFY(results().isVisible());
    const QAbstractItemModel& model = *results().list()->model();
    QCOMPARE(model.rowCount(), 2);
    // Each definition is the one row under its own file. The row text counts lines from 1, so
    // Twice on the last line of defs.inc is (6).
    QCOMPARE(model.index(0, 0, model.index(0, 0)).data().toString(),
             QDir::toNativeSeparators(path("defs.inc")) + "(6): Twice: nop");
    QCOMPARE(model.index(0, 0, model.index(1, 0)).data().toString(),
             QDir::toNativeSeparators(path("other.inc")) + "(1): twice: ret");
    // The summary repeats the word as it stands at the caret, not as other.inc spells it.
    QCOMPARE(results().summary(), "2 definitions of \"Twice\": choose one");
    // A row opens its definition.
    results().list()->setFocus();
    results().list()->setCurrentIndex(model.index(0, 0, model.index(1, 0)));
    QTest::keyClick(results().list(), Qt::Key_Return);
    QCOMPARE(QFileInfo(app().documents().activeDocument()->GetPathName()).fileName(), "other.inc");
    QCOMPARE(app().documents().activeView()->GetSelText(), "twice");
}

void TestSymbols::anUnknownWordIsToldInTheStatusBar() {
    CKeltoView* view = openMain();
    QVERIFY(view);
    // The jump names a label that none of the three files defines, so the message is the sole
    // effect and no second document is opened.
    putCaret(view, 11, "nowhere");
    press(view, Qt::Key_F12);
    QCOMPARE(m_app->frame().statusBar()->currentMessage(),
             "No definition of \"nowhere\" was found.");
    QCOMPARE(app().documents().documents().size(), 1);
    putCaret(view, 6, "call");
    press(view, Qt::Key_F12);
    QCOMPARE(m_app->frame().statusBar()->currentMessage(),
             "\"call\" is a word of the assembler, not a symbol.");
    // The match is at column 3, so the caret has a space on both sides. One column further it
    // would touch call and give the message before this one.
    putCaret(view, 6, " call");
    press(view, Qt::Key_F12);
    QCOMPARE(m_app->frame().statusBar()->currentMessage(), "There is no symbol at the caret.");
}

void TestSymbols::ctrlClickGoesToTheDefinition() {
    CKeltoView* view = openMain();
    QVERIFY(view);
    const int at = view->LineIndex(4) + int(view->GetLine(4, 100).indexOf("COUNT")) + 2;
    // Scintilla counts in bytes and the view in characters, so the index is converted before it is
    // passed on.
    const long position = view->positionOf(at);
    const QPoint point(
        int(view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)),
        int(view->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    CKeltoDoc* document = app().documents().activeDocument();
    QCOMPARE(QFileInfo(document->GetPathName()).fileName(), "defs.inc");
    QCOMPARE(document->view()->GetSelText(), "COUNT");
    // A plain click does not jump.
    QVERIFY(app().documents().OpenDocumentFile(path("main.asm")));
    // Reuses the point from before, so the modifier is the one thing that differs from the click
    // that jumped.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(app().documents().activeView(), view);
}

// Makes two jumps, one to another file and one within it, then walks them back and forward and
// starts a new one from the beginning. A stop in the history is the place the caret was in when
// the jump left it.
void TestSymbols::goBackAndForwardWalkTheJumps() {
    CKeltoView* view = openMain();
    QVERIFY(view);
    QVERIFY(!canRun(Cmd::GoBack));
    QVERIFY(!canRun(Cmd::GoForward));
    putCaret(view, 6, "lper");
    int from = 0;
    int ignored = 0;
    // The selection is empty, so its start and end are equal and the end alone is kept for the
    // later comparison.
    view->GetSel(ignored, from);
    press(view, Qt::Key_F12);
    CKeltoView* defs = app().documents().activeView();
    QVERIFY(defs != view);
    // The caret moves away from Helper after the first jump. The way back has to lead here, not to
    // where that jump had landed.
    putCaret(defs, 3, "COUNT");
    int inDefs = 0;
    defs->GetSel(ignored, inDefs);
    press(defs, Qt::Key_F12);
    // COUNT is defined in the same file, so the view stays the same while the jump still adds a
    // stop.
    QCOMPARE(app().documents().activeView(), defs);
    QCOMPARE(defs->GetSelText(), "COUNT");
    QCOMPARE(defs->LineFromChar(-1), 0);
    QVERIFY(!canRun(Cmd::GoForward));

    press(defs, Qt::Key_Left, Qt::AltModifier);
    int start = -1;
    int end = -1;
    defs->GetSel(start, end);
    QCOMPARE(std::pair(start, end), std::pair(inDefs, inDefs));
    press(defs, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(app().documents().activeView(), view);
    view->GetSel(start, end);
    QCOMPARE(std::pair(start, end), std::pair(from, from));
    // Nothing further back: the key changes nothing.
    QVERIFY(!canRun(Cmd::GoBack));
    // Pressed with the command disabled, to make sure the key itself has no effect either.
    press(view, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(app().documents().activeView(), view);
    view->GetSel(start, end);
    QCOMPARE(end, from);

    press(view, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(app().documents().activeView(), defs);
    defs->GetSel(start, end);
    // Forward leads to the place the second jump started from, the same stop the way back had
    // used.
    QCOMPARE(end, inDefs);
    press(defs, Qt::Key_Right, Qt::AltModifier);
    defs->GetSel(start, end);
    // COUNT fills characters 0 to 5 of the first line, so a selection of the name ends at 5 and a
    // caret placed after it does too.
    QCOMPARE(std::pair(defs->LineFromChar(end), end), std::pair(0, 5));
    QVERIFY(!canRun(Cmd::GoForward));
    // A new jump drops the way forward.
    press(defs, Qt::Key_Left, Qt::AltModifier);
    // The second step back reaches main.asm with both jumps still ahead, which gives the new jump
    // something to drop.
    press(defs, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(app().documents().activeView(), view);
    QVERIFY(canRun(Cmd::GoForward));
    putCaret(view, 5, "COUNT");
    press(view, Qt::Key_F12);
    QCOMPARE(app().documents().activeView()->GetSelText(), "COUNT");
    QVERIFY(!canRun(Cmd::GoForward));
    QVERIFY(canRun(Cmd::GoBack));
}

void TestSymbols::shiftF12ListsTheUsesOutsideCommentsAndStrings() {
    CKeltoView* view = openMain();
    QVERIFY(view);
    putCaret(view, 6, "helper");
    press(view, Qt::Key_F12, Qt::ShiftModifier);
    QVERIFY(results().isVisible());
    const QAbstractItemModel& model = *results().list()->model();
    QStringList found;
    for (int file = 0; file < model.rowCount(); ++file)
        for (int row = 0; row < model.rowCount(model.index(file, 0)); ++row) {
            const QModelIndex match = model.index(row, 0, model.index(file, 0));
            found << QString("%1(%2,%3)")
                         .arg(
                             QFileInfo(match.data(FindResultsPane::PathRole).toString()).fileName())
                         .arg(match.data(FindResultsPane::LineRole).toInt())
                         .arg(match.data(FindResultsPane::CharacterRole).toInt());
        }
    QCOMPARE(found,
             QStringList({"defs.inc(2,0)", "defs.inc(5,0)", "main.asm(6,9)", "other.inc(2,5)"}));
    QCOMPARE(results().summary(), "4 uses of \"helper\" in 3 files");
}

void TestSymbols::theIndexCoversTheIncludeFolderOfTheMakeSettings() {
    QVERIFY(QDir(m_folder->path()).mkdir("lib"));
    QVERIFY(TestSupport::writeFile(path("lib/shared.inc"), "Shared EQU 1\r\n"));
    QVERIFY(TestSupport::writeFile(path("uses.asm"), "include shared.inc\r\nmov ax, shared\r\n"));
    CKeltoDoc* document = app().documents().OpenDocumentFile(path("uses.asm"));
    QVERIFY(document);
    CKeltoView* view = document->view();
    const QString uses = SymbolIndex::normalPath(path("uses.asm"));
    // Waits until uses.asm has been read. Without this the next check could pass simply because
    // the index had not started, and not because shared.inc is out of its reach in lib.
    QTRY_VERIFY(!app().symbols().includesOf(uses).isEmpty());
    QVERIFY(app().symbols().definitions("shared").isEmpty());

    // Set up before the command runs, because the dialog opens and is answered inside execute().
    m_dialogs->handleDialog([this](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(CMakeSettingsDialog::Control::Include)->setChecked(true);
        dialog.findChild<QLineEdit*>(CMakeSettingsDialog::Control::IncludePath)
            ->setText(path("lib"));
        return int(QDialog::Accepted);
    });
    QVERIFY(app().router().execute(Cmd::MakeSettings));
    // Accepting the settings has to be enough for the index to read shared.inc; the document is
    // not opened again.
    QTRY_COMPARE(app().symbols().definitions("shared").size(), 1);
    view->setFocus();
    putCaret(view, 2, "shared");
    press(view, Qt::Key_F12);
    QCOMPARE(QFileInfo(app().documents().activeDocument()->GetPathName()).fileName(), "shared.inc");
    QCOMPARE(app().documents().activeView()->GetSelText(), "Shared");
}

void TestSymbols::theIndexCoversTheWorkspacesFilesWhenClosed() {
    QVERIFY(TestSupport::writeFile(path("ws.asm"), "WorkspaceOnly: nop\r\n"));
    WorkspaceRecord record;
    record.marker = WorkspaceRecord::kOpenMarker;
    QVERIFY(WorkspaceRecord::setText(record.name, "ws.klw"));
    // The record's one file goes into slot 1, matching the count of 1, and slot 0 is left as it
    // is. The path is stored as bytes in the local encoding.
    QVERIFY(WorkspaceRecord::setText(record.files[1], path("ws.asm").toLocal8Bit()));
    record.setCount(1);
    QVERIFY(TestSupport::writeFile(path("ws.klw"), record.bytes()));
    m_dialogs->choosePaths({path("ws.klw")});
    QVERIFY(app().router().execute(Cmd::OpenWorkspace));
    // The wait comes before the documents are closed, so the later check shows that the definition
    // was kept and not that it arrived late.
    QTRY_COMPARE(app().symbols().definitions("workspaceonly").size(), 1);
    for (CKeltoDoc* document : app().documents().documents())
        QVERIFY(app().documents().CloseDocument(*document, false));
    // Pushes on what the closing left waiting and lets the index come to rest, so the checks below
    // see its final state.
    app().symbolFeeder().flush();
    QTRY_VERIFY(!app().symbols().isBusy());
    // With no document open, the definition can come only from ws.asm on disk, which the workspace
    // still lists.
    QCOMPARE(app().symbols().definitions("workspaceonly").size(), 1);
    QCOMPARE(app().symbols().definitions("workspaceonly").first().path,
             SymbolIndex::normalPath(path("ws.asm")));
}

VKELTO_TEST_MAIN(TestSymbols)
#include "tst_symbols.moc"

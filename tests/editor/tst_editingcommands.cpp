/*
 * Runs the editor's case change, Go To, file and comment insertion, signature and document
 * properties commands through the command router of a running application, then checks the text,
 * selection and stored profile values they leave. A typical test opens a view, queues a dialog
 * handler or a file choice on m_run->dialogs, and only then executes the command, because the
 * dialog is handled inside that call. Handlers copy what they see into local variables, which the
 * test compares once the command has returned. The application and a temporary directory are built
 * and dropped again around each test function and data row.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "RunningApp.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/EditingCommandsDialogs.h"
#include "editor/EditorPropertySheet.h"
#include "mainframe/CMainFrame.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"

namespace {

// GetSel writes both ends through references; returning them as a pair lets one QCOMPARE check
// start and end together.
QPair<int, int> selectionOf(const CKeltoView* view) {
    int start = 0;
    int end = 0;
    view->GetSel(start, end);
    return {start, end};
}

} // namespace

// QtTest finds the private slots through the meta-object: a slot named X_data fills a table, and X
// then runs once for each row of it.
class TestEditingCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void caseChange_data();
    void caseChange();
    void caseCommandsNeedASelection();

    void goTo_data();
    void goTo();
    void goToNeedsTextAndCloseDoesNothing();
    void goToTakesTypedDigitsAtOnce();

    void insertFileAsText();
    void insertFileAsTextKeepsTheFilesBytes_data();
    void insertFileAsTextKeepsTheFilesBytes();
    void insertFileThatCannotBeOpenedReachesTheErrorReport();
    void commentBlockReplacesTheSelection();

    void signatureRoundTripKeepsCrLf();
    void signatureCancelInsertsNothing();
    void shiftSkipsTheSignatureDialog();

    void propertiesOfAnUnsavedDocument();
    void propertiesShowWhenASavedFileWasWritten();
    void propertiesShowTheWholePathOfALongName();
    void propertiesChangeTabsOfThisViewOnly();
    void propertiesSetDefaultWritesTabstops();
    void propertiesRefuseTabsOutsideTheRange_data();
    void propertiesRefuseTabsOutsideTheRange();

private:
    // Replaced for every row, so a profile value, an open view or a queued dialog answer held by
    // one run does not have to be undone by the test that made it.
    std::unique_ptr<RunningApp> m_run;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls this before each test function and each data row. When the QVERIFY fails, the test
// function itself is not run, so the tests can use m_run->app without checking it.
void TestEditingCommands::init() {
    m_run = std::make_unique<RunningApp>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_run->started);
}

// The application goes first, while the directory holding the files it opened still exists.
// Leaving this to the members' destructors would reverse the order, since m_dir is declared last.
void TestEditingCommands::cleanup() {
    m_run.reset();
    m_dir.reset();
}

void TestEditingCommands::caseChange_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("result");
    QTest::newRow("upper") << QByteArray("mov ax,bx") << int(Cmd::MakeUpper) << "MOV AX,BX";
    QTest::newRow("lower") << QByteArray("MOV AX,BX") << int(Cmd::MakeLower) << "mov ax,bx";
    // The upper case of sharp s is the two letters SS, which would make the text longer, so the
    // letter is expected to stay as it is. The literals are split before the e because the
    // compiler would otherwise read it as a further hex digit of \x9F.
    QTest::newRow("sharp s keeps the length") << QByteArray("stra\xC3\x9F"
                                                            "e")
                                              << int(Cmd::MakeUpper)
                                              << QString::fromUtf8("STRA\xC3\x9F"
                                                                   "E");
    // These bytes are not valid UTF-8 and are expected to show as Latin-1. The capitals of \xFF
    // and \xB5 lie outside Latin-1, so both characters stay, while \xE4 has its capital at \xC4
    // and changes.
    QTest::newRow("8-bit text keeps what it cannot show")
        << QByteArray("\xFF\xB5\xE4") << int(Cmd::MakeUpper) << QString::fromLatin1("\xFF\xB5\xC4");
}

// Puts the text between "x " and " y", so the selection starts at 2 and the command has neighbours
// it must leave in place. "mov ax,bx" has 9 characters and is selected from 2 to 11.
void TestEditingCommands::caseChange() {
    QFETCH(QByteArray, text);
    QFETCH(int, command);
    QFETCH(QString, result);
    CKeltoView* view = m_run->newView("x " + text + " y");
    const QString before = view->GetText();
    // Positions count characters, not UTF-8 bytes, hence toUcs4: the word with the sharp s is 6
    // characters long but 7 bytes. The result's length can serve to select the original, because a
    // case change must not alter the length.
    const int length = int(result.toUcs4().size());
    view->SetSel(2, 2 + length);
    QVERIFY(m_run->app->router().execute(command));
    QCOMPARE(view->GetSelText(), result);
    QCOMPARE(selectionOf(view), qMakePair(2, 2 + length));
    QCOMPARE(view->GetTextLength(), int(before.toUcs4().size()));
    // A single Undo must restore the whole text, so the replacement has to be one undo step.
    QVERIFY(m_run->app->router().execute(Cmd::EditUndo));
    QCOMPARE(view->GetText(), before);
}

// A bare caret counts as no selection. The state is asked for again after SetSel, and one selected
// character is enough to enable both commands.
void TestEditingCommands::caseCommandsNeedASelection() {
    CKeltoView* view = m_run->newView("mov");
    view->SetSel(1, 1);
    QVERIFY(!m_run->app->router().state(Cmd::MakeUpper).enabled);
    QVERIFY(!m_run->app->router().state(Cmd::MakeLower).enabled);
    view->SetSel(0, 1);
    QVERIFY(m_run->app->router().state(Cmd::MakeUpper).enabled);
    QVERIFY(m_run->app->router().state(Cmd::MakeLower).enabled);
}

// The expected line is the one-based number a user sees, for a document of 20 lines. Digits are
// read up to the first character that does not fit, so "12abc" means 12, and input with no digits
// leaves the selection alone.
void TestEditingCommands::goTo_data() {
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("line"); // 0: the caret stays where it was
    QTest::newRow("a line") << "7" << 7;
    QTest::newRow("leading blank") << " 12" << 12;
    QTest::newRow("letters after the digits") << "12abc" << 12;
    QTest::newRow("plus sign") << "+3" << 3;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("letters only") << "abc" << 0;
    QTest::newRow("sign without digits") << "-" << 0;
    QTest::newRow("past the last line") << "250" << 20;
    QTest::newRow("beyond any integer") << "99999999999999999999" << 20;
    QTest::newRow("negative goes to the first line") << "-5" << 1;
}

void TestEditingCommands::goTo() {
    QFETCH(QString, entered);
    QFETCH(int, line);
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QString("line %1").arg(i);
    CKeltoView* view = m_run->newView(lines.join("\r\n").toLatin1());
    view->SetSel(view->LineIndex(4) + 1, view->LineIndex(4) + 3);
    const auto before = selectionOf(view);
    QStringList kinds;
    // The handler must be queued before execute, which returns only after the dialog is done. Its
    // findings are checked afterwards, because QVERIFY and QCOMPARE leave the enclosing function
    // with a plain return and so cannot be used in a lambda that returns an int.
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        auto* list = control<QListWidget>(dialog, CGoToDlg::Control::Kinds);
        // An asterisk marks the current row, so the single expected entry "Line*" proves both that
        // the list has no other kind and that this one is preselected.
        for (int i = 0; i < list->count(); ++i)
            kinds << list->item(i)->text() + (list->currentRow() == i ? "*" : "");
        control<QLineEdit>(dialog, CGoToDlg::Control::Where)->setText(entered);
        return press(dialog, CGoToDlg::Control::GoTo);
    });
    QVERIFY(m_run->app->router().execute(Cmd::GoTo));
    QCOMPARE(m_run->dialogs->dialogsShown, QStringList{CGoToDlg::Control::Dialog});
    QCOMPARE(kinds, QStringList{"Line*"});
    if (line == 0) {
        QCOMPARE(selectionOf(view), before);
    } else {
        // LineIndex counts lines from zero. Each of the first nine lines takes 8 positions with
        // its CR LF, so "7" gives LineIndex(6), which is 48.
        const int start = view->LineIndex(line - 1);
        QCOMPARE(selectionOf(view), qMakePair(start, start));
    }
}

// Records the button's state with the field empty, filled and cleared again, which shows that it
// follows the text and is not merely set when the dialog opens.
void TestEditingCommands::goToNeedsTextAndCloseDoesNothing() {
    CKeltoView* view = m_run->newView("a\r\nb\r\nc");
    view->SetSel(1, 1);
    QList<bool> goToEnabled;
    QString caption;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        auto* field = control<QLineEdit>(dialog, CGoToDlg::Control::Where);
        auto* goToButton = control<QPushButton>(dialog, CGoToDlg::Control::GoTo);
        goToEnabled << goToButton->isEnabled();
        field->setText("3");
        goToEnabled << goToButton->isEnabled();
        field->clear();
        goToEnabled << goToButton->isEnabled();
        // The field holds a usable number again when Close is pressed. If Close jumped all the
        // same, the caret would move from 1 to 6, the start of the third line.
        field->setText("3");
        return press(dialog, CGoToDlg::Control::Close);
    });
    QVERIFY(m_run->app->router().execute(Cmd::GoTo));
    QCOMPARE(caption, QString("Go To.."));
    QCOMPARE(goToEnabled, QList<bool>({false, true, false}));
    QCOMPARE(selectionOf(view), qMakePair(1, 1));
}

// Checks that the dialog opens with the focus where digits can be typed and that Return accepts
// them, without naming any control.
void TestEditingCommands::goToTakesTypedDigitsAtOnce() {
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QString("line %1").arg(i);
    CKeltoView* view = m_run->newView(lines.join("\r\n").toLatin1());
    view->SetSel(0, 0);
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        // Keyboard focus needs an active window, so the dialog is shown and waited for before any
        // key is sent. If it does not become active, the handler rejects it, the caret stays at 0
        // and the last comparison fails.
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return int(QDialog::Rejected);
        // What the user types lands wherever the focus starts.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
        QTest::keyClicks(focus, "12");
        QTest::keyClick(focus, Qt::Key_Return);
        // Return has already closed the dialog through its own default handling, so its result is
        // passed on and no button is pressed here.
        return dialog.result();
    });
    QVERIFY(m_run->app->router().execute(Cmd::GoTo));
    const int start = view->LineIndex(11);
    QCOMPARE(selectionOf(view), qMakePair(start, start));
}

// Insertion replaces the selected WORD and brings line breaks to CR LF: the lone LF after BX gains
// a CR, while the CR LF after 21 is not doubled.
void TestEditingCommands::insertFileAsText() {
    const QString path = m_dir->filePath("part.inc");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("MOV AX,BX\nINT 21\r\n");
    file.close();
    CKeltoView* view = m_run->newView("start WORD end");
    view->SetSel(6, 10);
    m_run->dialogs->choosePaths({path});
    QVERIFY(m_run->app->router().execute(Cmd::InsertFileAsText));
    QCOMPARE(m_run->dialogs->fileChoices.size(), 1);
    QCOMPARE(m_run->dialogs->fileChoices[0].filter,
             QString("Assembly (.asm)|*.asm|Include  (.inc)|*.inc|All Files (*.*)|*.*||"));
    QCOMPARE(view->GetText(), QString("start MOV AX,BX\r\nINT 21\r\n end"));
    QVERIFY(m_run->app->router().execute(Cmd::EditUndo));
    QCOMPARE(view->GetText(), QString("start WORD end"));

    // Cancelling the file choice still counts as a handled command, so execute returns true, and
    // the text stays untouched.
    m_run->dialogs->cancelChoice();
    QVERIFY(m_run->app->router().execute(Cmd::InsertFileAsText));
    QCOMPARE(view->GetText(), QString("start WORD end"));
}

// What the assembler gets for a string is the file's bytes, whatever the text they are put in:
// Insert File as Text leaves them as opening the file would, and the saved file holds them.
void TestEditingCommands::insertFileAsTextKeepsTheFilesBytes_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("inserted");
    QTest::newRow("Latin-1 into ASCII") << QByteArray("db ''\r\n") << QByteArray("caf\xE9");
    // The two-byte \xC3\xBC makes the document UTF-8, in which a lone \xE9 is not a valid
    // character. It must still come out of the save as that one byte.
    QTest::newRow("Latin-1 into UTF-8")
        << QByteArray("; \xC3\xBC\r\ndb ''\r\n") << QByteArray("caf\xE9");
    // The reverse case: \xFC makes the document Latin-1, and the two bytes \xC3\xA9 must not be
    // merged into a single \xE9.
    QTest::newRow("UTF-8 into Latin-1")
        << QByteArray("; \xFC\r\ndb ''\r\n") << QByteArray("caf\xC3\xA9");
}

// Goes through a real open, insert and save, since only the bytes on disk show whether a
// conversion on the way changed something.
void TestEditingCommands::insertFileAsTextKeepsTheFilesBytes() {
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, inserted);
    const QString source = m_dir->filePath("main.asm");
    const QString part = m_dir->filePath("part.inc");
    QVERIFY(TestSupport::writeFile(source, document));
    QVERIFY(TestSupport::writeFile(part, inserted));
    CKeltoDoc* opened = m_run->app->documents().OpenDocumentFile(source);
    QVERIFY(opened);
    // Between the quotes, the last three characters.
    const int quote = opened->view()->GetTextLength() - 3;
    opened->view()->SetSel(quote, quote);
    m_run->dialogs->choosePaths({part});
    QVERIFY(m_run->app->router().execute(Cmd::InsertFileAsText));
    QVERIFY(m_run->app->router().execute(Cmd::FileSave));
    QVERIFY(m_run->dialogs->messages.isEmpty());
    QCOMPARE(TestSupport::readFile(source), document.chopped(3) + inserted + "'\r\n");
}

// The whole text is selected, so it would be lost if the selection were removed before the file
// had been opened. The answer to the error message is queued beforehand, as the message appears
// during execute.
void TestEditingCommands::insertFileThatCannotBeOpenedReachesTheErrorReport() {
    CKeltoView* view = m_run->newView("keep");
    view->SetSel(0, 4);
    m_run->dialogs->choosePaths({m_dir->filePath("missing.asm")});
    m_run->dialogs->answer(UserDialogs::Answer::Ignore);
    QVERIFY(m_run->app->router().execute(Cmd::InsertFileAsText));
    QCOMPARE(m_run->dialogs->messages.size(), 1);
    QVERIFY(m_run->dialogs->lastMessage().text.startsWith("An unhandled/internal error occurred"));
    QCOMPARE(view->GetText(), QString("keep"));
}

// The assembler's COMMENT directive takes the first character after it as delimiter and skips text
// up to its next occurrence, so the second % ends the block. The inserted text brings its own
// breaks at both ends, which keeps the directive at the start of a line even when WORD stood in
// the middle of one.
void TestEditingCommands::commentBlockReplacesTheSelection() {
    CKeltoView* view = m_run->newView("NOP WORD NOP");
    view->SetSel(4, 8);
    QVERIFY(m_run->app->router().execute(Cmd::CommentBlock));
    QCOMPARE(view->GetText(),
             QString("NOP \r\ncomment %  ---- The following is a comment block\r\n\r\n"
                     "  Place your comment here\r\n\r\n"
                     "        %  ---- This is the end of the comment block\r\n NOP"));
}

// The edit box works with LF, while the document and the profile hold CR LF. The first pass checks
// the conversion on the way out, the second that the stored text comes back into the box with LF
// only.
void TestEditingCommands::signatureRoundTripKeepsCrLf() {
    CKeltoView* view = m_run->newView("");
    QString shownFirst;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        auto* field = control<QPlainTextEdit>(dialog, CSignatureDlg::Control::Signature);
        shownFirst = field->toPlainText();
        field->setPlainText("Jo Bloggs\nKELTO fan");
        return press(dialog, CSignatureDlg::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::InsertSignature));
    QCOMPARE(shownFirst, QString("Your sig goes here"));
    QCOMPARE(view->GetText(), QString("Jo Bloggs\r\nKELTO fan"));
    QCOMPARE(ProfileKeys::sig.read(), QString("Jo Bloggs\r\nKELTO fan"));

    QString shownAgain;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        shownAgain =
            control<QPlainTextEdit>(dialog, CSignatureDlg::Control::Signature)->toPlainText();
        return press(dialog, CSignatureDlg::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::InsertSignature));
    QCOMPARE(shownAgain, QString("Jo Bloggs\nKELTO fan"));
    QCOMPARE(view->GetText(), QString("Jo Bloggs\r\nKELTO fanJo Bloggs\r\nKELTO fan"));
    // Only the second signature goes, so each insertion is an undo step of its own.
    QVERIFY(m_run->app->router().execute(Cmd::EditUndo));
    QCOMPARE(view->GetText(), QString("Jo Bloggs\r\nKELTO fan"));
}

void TestEditingCommands::signatureCancelInsertsNothing() {
    CKeltoView* view = m_run->newView("text");
    m_run->dialogs->handleDialog([](QDialog& dialog) {
        control<QPlainTextEdit>(dialog, CSignatureDlg::Control::Signature)->setPlainText("changed");
        return press(dialog, CSignatureDlg::Control::Cancel);
    });
    QVERIFY(m_run->app->router().execute(Cmd::InsertSignature));
    QCOMPARE(view->GetText(), QString("text"));
    // Reading the raw profile with a default of "absent" tells a missing key from one that holds
    // the default signature.
    QCOMPARE(Profile::GetProfileString("Settings", "sig", "absent"), QString("absent"));
}

// Holding Shift inserts the stored signature, or the default one, without asking. The default is
// also written to the profile on the way.
void TestEditingCommands::shiftSkipsTheSignatureDialog() {
    CKeltoView* view = m_run->newView("");
    QWindow* window = m_run->app->mainFrame()->windowHandle();
    QVERIFY(window);
    QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier);
    // The test asks for the modifiers the platform reports, not those of the last event handled,
    // and waits until the key press has arrived there.
    QTRY_VERIFY(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
    // The result is kept until Shift has been released, because a failing QVERIFY would leave the
    // function with the key still held down.
    const bool ran = m_run->app->router().execute(Cmd::InsertSignature);
    QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
    QVERIFY(ran);
    QVERIFY(m_run->dialogs->dialogsShown.isEmpty());
    QCOMPARE(view->GetText(), QString("Your sig goes here"));
    QCOMPARE(Profile::GetProfileString("Settings", "sig", "absent"), QString("Your sig goes here"));
}

// The expected size 14 is 9 characters, 2 for CR LF and 3 for NOP. A document that was never saved
// shows its title in place of a path and an empty save time.
void TestEditingCommands::propertiesOfAnUnsavedDocument() {
    CKeltoView* view = m_run->newView("MOV AX,BX\r\nNOP");
    QMap<QString, QString> fields;
    QString caption;
    QString pageTitle;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        for (const char* id :
             {CPropsGen::Control::FileName, CPropsGen::Control::Size, CPropsGen::Control::Saved,
              CPropsGen::Control::Lines, CPropsGen::Control::Tabs})
            fields[id] = control<QLineEdit>(dialog, id)->text();
        fields[CPropsGen::Control::SetDefault] =
            control<QCheckBox>(dialog, CPropsGen::Control::SetDefault)->isChecked() ? "set"
                                                                                    : "clear";
        fields["readOnly"] =
            control<QLineEdit>(dialog, CPropsGen::Control::FileName)->isReadOnly() ? "yes" : "no";
        return press(dialog, CPropertySheet::Control::Cancel);
    });
    QVERIFY(m_run->app->router().execute(Cmd::ViewProperties));
    QCOMPARE(caption, QString("Properties"));
    QCOMPARE(fields[CPropsGen::Control::FileName], view->GetDocument()->GetTitle());
    QVERIFY(fields[CPropsGen::Control::FileName].startsWith("kelto"));
    QCOMPARE(fields[CPropsGen::Control::Size], QString("14"));
    QCOMPARE(fields[CPropsGen::Control::Saved], QString());
    QCOMPARE(fields[CPropsGen::Control::Lines], QString("2"));
    QCOMPARE(fields[CPropsGen::Control::Tabs], QString("4"));
    QCOMPARE(fields[CPropsGen::Control::SetDefault], QString("clear"));
    QCOMPARE(fields["readOnly"], QString("yes"));
}

void TestEditingCommands::propertiesShowWhenASavedFileWasWritten() {
    CKeltoView* view = m_run->newView("NOP");
    const QString path = m_dir->filePath("saved.asm");
    // Writing the file and giving the document its path are separate calls here, and the page is
    // expected to show the path set by the second.
    QVERIFY(m_run->app->documents().OnSaveDocument(*view->GetDocument(), path));
    view->GetDocument()->SetPathName(path);
    QString name;
    QString saved;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        name = control<QLineEdit>(dialog, CPropsGen::Control::FileName)->text();
        saved = control<QLineEdit>(dialog, CPropsGen::Control::Saved)->text();
        return press(dialog, CPropertySheet::Control::Cancel);
    });
    QVERIFY(m_run->app->router().execute(Cmd::ViewProperties));
    QCOMPARE(name, view->GetDocument()->GetPathName());
    // The text of the time depends on when the test runs, so only its presence is checked.
    QVERIFY(!saved.isEmpty());
}

// The "Filename:" box is as wide as the path it shows, so none of it is scrolled out of view.
void TestEditingCommands::propertiesShowTheWholePathOfALongName() {
    const QString folder = m_dir->filePath("projects/kelto-examples/hello-world");
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("hello_world_program.asm");
    QVERIFY(TestSupport::writeFile(path, "NOP\r\n"));
    m_run->app->documents().OpenDocumentFile(path);
    QString shown;
    int firstVisible = -1;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        // The box gets its real width from the layout once the dialog is shown; measured earlier,
        // the visible part would mean nothing.
        dialog.show();
        auto* box = control<QLineEdit>(dialog, CPropsGen::Control::FileName);
        shown = box->text();
        // With the caret at the end, the start of the path is still at the box's left edge.
        // The box scrolls its text as it paints.
        box->setCursorPosition(static_cast<int>(shown.size()));
        box->grab();
        // Asks which character lies just inside the top left corner. Were the box too narrow,
        // moving the caret to the end would have scrolled the text and the answer would be greater
        // than 0.
        firstVisible = box->cursorPositionAt(box->contentsRect().topLeft() + QPoint(4, 4));
        return press(dialog, CPropertySheet::Control::Cancel);
    });
    QVERIFY(m_run->app->router().execute(Cmd::ViewProperties));
    QCOMPARE(shown, QDir::toNativeSeparators(path));
    QCOMPARE(firstVisible, 0);
}

void TestEditingCommands::propertiesChangeTabsOfThisViewOnly() {
    CKeltoView* other = m_run->newView("\tNOP");
    CKeltoView* view = m_run->newView("\tNOP\r\n\tINT 21");
    // The command works on the active view, so the test waits until the newer window has become
    // active; otherwise the tab width could be set on the other one.
    QTRY_COMPARE(m_run->app->documents().activeView(), view);
    view->SetSel(1, 2);
    m_run->dialogs->handleDialog([](QDialog& dialog) {
        control<QLineEdit>(dialog, CPropsGen::Control::Tabs)->setText("8");
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::ViewProperties));
    QCOMPARE(view->TabWidth(), 8);
    QCOMPARE(selectionOf(view), qMakePair(1, 2));
    QCOMPARE(other->TabWidth(), 4);
    // The typed key falls back to 4 when nothing is stored, so this line alone would not reveal a
    // stray write of 4. The raw read after it does.
    QCOMPARE(ProfileKeys::tabstops.read(), 4);
    QCOMPARE(Profile::GetProfileString("Settings", "tabstops", "absent"), QString("absent"));
    CKeltoView* next = m_run->newView("");
    QCOMPARE(next->TabWidth(), 4);
}

// With the default box ticked, OK changes the view, stores the width and makes later views start
// with it. Apply has to be disabled until something on the page changes.
void TestEditingCommands::propertiesSetDefaultWritesTabstops() {
    CKeltoView* view = m_run->newView("\tNOP");
    bool applyBefore = true;
    bool applyAfter = false;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        auto* sheet = qobject_cast<CPropertySheet*>(&dialog);
        applyBefore = sheet->button(QDialogButtonBox::Apply)->isEnabled();
        control<QCheckBox>(dialog, CPropsGen::Control::SetDefault)->click();
        applyAfter = sheet->button(QDialogButtonBox::Apply)->isEnabled();
        QTest::keyClicks(control<QLineEdit>(dialog, CPropsGen::Control::Tabs),
                         "x6"); // digits only: "46"
        // setText replaces the whole content, so the value taken over is 6 whatever the typed keys
        // left in the field.
        control<QLineEdit>(dialog, CPropsGen::Control::Tabs)->setText("6");
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::ViewProperties));
    QVERIFY(!applyBefore);
    QVERIFY(applyAfter);
    QCOMPARE(view->TabWidth(), 6);
    QCOMPARE(ProfileKeys::tabstops.read(), 6);
    QCOMPARE(m_run->newView("")->TabWidth(), 6);
}

// 0 and 11 are the nearest values outside the accepted range of 1 to 10. An empty field is not a
// number at all and gets a message without the range.
void TestEditingCommands::propertiesRefuseTabsOutsideTheRange_data() {
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero") << "0"
                          << "Please enter an integer between 1 and 10.";
    QTest::newRow("eleven") << "11"
                            << "Please enter an integer between 1 and 10.";
    QTest::newRow("empty") << ""
                           << "Please enter an integer.";
}

void TestEditingCommands::propertiesRefuseTabsOutsideTheRange() {
    QFETCH(QString, tabs);
    QFETCH(QString, message);
    CKeltoView* view = m_run->newView("\tNOP");
    int firstResult = -1;
    bool stillOpen = false;
    m_run->dialogs->handleDialog([&](QDialog& dialog) {
        auto* field = control<QLineEdit>(dialog, CPropsGen::Control::Tabs);
        field->setText(tabs);
        // OK with a bad value must leave the dialog open, which lets the same handler correct the
        // field and press OK again.
        firstResult = press(dialog, CPropertySheet::Control::Ok);
        // A QDialog's result is Rejected until it is accepted, so that value alone proves little;
        // the recorded message shows that the refusal took place.
        stillOpen = dialog.result() == QDialog::Rejected && !m_run->dialogs->messages.isEmpty();
        field->setText("2");
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(m_run->app->router().execute(Cmd::ViewProperties));
    QCOMPARE(firstResult, int(QDialog::Rejected));
    QVERIFY(stillOpen);
    // Exactly one message is expected, so the second OK, with the value 2, must pass silently.
    QCOMPARE(m_run->dialogs->messageTexts(), QStringList{message});
    QCOMPARE(view->TabWidth(), 2);
}

// The test class is declared in this .cpp, so the generated moc code has to be included below it,
// where the class is already known.
VKELTO_TEST_MAIN(TestEditingCommands)
#include "tst_editingcommands.moc"

/*
 * Drives the editor's syntax colouring at two levels: the tokenizer directly, on plain strings,
 * and a running program in which key releases and menu commands colour an editor view. The
 * tokenizer tests compare spans written out as text; the view tests read back the colour of single
 * characters. Between the two sit the application state (formatting switch and colour indexes) and
 * the profile, which must hold their values before the release or command that is to use them. The
 * view tests also check what colouring must not disturb: text, modified flag, undo, selection,
 * scroll position and other views.
 */
#include <QComboBox>
#include <QtTest>

#include "RunningApp.h"
#include "app/CKeltoApp.h"
#include "assembler/CMakeSettingsDialog.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/KeywordTable.h"
#include "editor/SyntaxFormatter.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"

using Span = SyntaxFormatter::Span;

namespace {

// Collects what a widget repaints.
class PaintRecorder : public QObject {
public:
    // The recorder is not a child of the widget, so it lives as long as its own scope. Qt drops an
    // event filter by itself when the filter object is destroyed, so no removal is needed here.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    // Regions are added up over all paint events until a test clears the field, so one comparison
    // can cover several repaints. Returning false passes the event on, and the widget still paints
    // itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Spans written as "start:length:category", blank-separated.
QString describe(const std::vector<Span>& spans) {
    // No spans give an empty string, so an expected value of "" in the data rows means that
    // nothing is coloured. For two spans {0,3,2} and {4,2,3} the result is "0:3:2 4:2:3".
    QStringList parts;
    for (const Span& span : spans)
        parts << QString("%1:%2:%3").arg(span.start).arg(span.length).arg(span.category);
    return parts.join(' ');
}

// The lowest byte is red and the third byte is blue, the reverse of the usual RRGGBB notation:
// 0x0000FF is red here, not blue.
constexpr quint32 kRed = 0x0000FF;    // comments: bright red
constexpr quint32 kGreen = 0x00FF00;  // directives: bright green
constexpr quint32 kBlue = 0xFF0000;   // instructions: bright blue
constexpr quint32 kPurple = 0xFF00FF; // registers: purple

} // namespace

// QtTest runs each private slot as a test, apart from init(), cleanup() and the _data slots.
// Because Q_OBJECT stands in a .cpp file, the generated .moc must be included at the end or the
// class does not link.
class TestFormatter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // QtTest finds the rows for a test by name, the test's own name plus "_data", so the two must
    // be renamed together.
    void tokenizer_data();
    void tokenizer();
    void tokenizerExaminesAtMost128Characters();
    void nasmDirectivesOnlyWithNasm_data();
    void nasmDirectivesOnlyWithNasm();

    void viewColoursNasmDirectivesAfterMakeSettingsChoosesNasm();
    void viewStartsWithTheChosenAssemblersWords();

    void keyReleaseColoursTheCaretLine();
    void colouringLeavesTextFlagAndUndoAlone();
    void keyReleaseFormatsOnlyTheFirst128Characters();
    void formattingOffLeavesColoursAndDisablesRefresh();
    void refreshWithFormattingOffBlackensWithoutMarkingModified();
    void refreshFormatsTheLinesInViewUpToTheLastLine();
    void refreshKeepsABackwardSelection();
    void toggleFormattingAffectsOnlyThisView();
    void enterIndentsLikeTheLineAbove();
    void heldEnterIndentsOnce();
    void enterReleasedWithoutItsPressDoesNotIndent();
    void colourIndexOutsideThePaletteIsBlack();
    void coloursLandOnTheirCharacters_data();
    void coloursLandOnTheirCharacters();
    void releaseThatChangesNoColourRepaintsNothing();

private:
    void release(CKeltoView* view, int key, bool autoRepeat = false);

    // Created anew by init() and dropped by cleanup() around each test and each data row, so
    // changes to the state or to open documents do not leak from one to the next.
    std::unique_ptr<RunningApp> m_run;
};

void TestFormatter::init() {
    m_run = std::make_unique<RunningApp>();
    QVERIFY(m_run->started);
    AppState& state = m_run->app->state();
    state.formattingEnabled = true;
    // Indexed by span category, with palette indexes as values: category 0 (comment) takes 1, red;
    // 1 (directive) takes 2, green; 2 (instruction) takes 4, blue; 3 (register) takes 5, purple.
    // The colour constants above hold only with these numbers.
    state.categoryColorIndex = {1, 2, 4, 5, 3};
    // With this value lower-case words are coloured too, which
    // colouringLeavesTextFlagAndUndoAlone() relies on for "mov ax,bx".
    ProfileKeys::colorcase.write(1);
}

void TestFormatter::cleanup() {
    m_run.reset();
}

// Sends a release with no press before it. sendEvent() delivers straight to the view and returns
// when it is handled, so neither keyboard focus nor a visible window is needed and colours can be
// read on the next line.
void TestFormatter::release(CKeltoView* view, int key, bool autoRepeat) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(view, &event);
}

void TestFormatter::tokenizer_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QString>("spans");

    QTest::newRow("instruction and registers")
        << QByteArray("MOV AX,BX") << true << "0:3:2 4:2:3 7:2:3";
    QTest::newRow("lower case, runs of separators")
        << QByteArray("   mov ax , bx") << true << "3:3:2 7:2:3 12:2:3";
    QTest::newRow("comment after a blank")
        << QByteArray("MOV AX,BX ; remark") << true << "0:3:2 4:2:3 7:2:3 10:8:0";
    // BX at 7 touches the semicolon at 9 and gets no span, while the comment still runs from 9 to
    // the end: 16 - 9 = 7 characters.
    QTest::newRow("word ending at the semicolon is dropped")
        << QByteArray("MOV AX,BX;remark") << true << "0:3:2 4:2:3 9:7:0";
    QTest::newRow("nothing inside quotes") << QByteArray("DB \"MOV\"") << true << "0:2:1";
    QTest::newRow("word after a string") << QByteArray("DB \"x\",AX") << true << "0:2:1 7:2:3";
    QTest::newRow("unterminated string") << QByteArray("DB \"MOV AX") << true << "0:2:1";
    QTest::newRow("semicolon inside quotes") << QByteArray("DB \";\" ;c") << true << "0:2:1 7:2:0";
    // The opening quote, like the semicolon, discards the word it touches. A blank between them,
    // as in the DB rows, lets the word count.
    QTest::newRow("word before the quote is dropped") << QByteArray("MOV\"x\"") << true << "";
    QTest::newRow("tab and brackets delimit")
        << QByteArray("\tMOV\tAX,[BX]") << true << "1:3:2 5:2:3 9:2:3";
    QTest::newRow("ST is a directive") << QByteArray("FLD ST") << true << "0:3:2 4:2:1";
    QTest::newRow("label is not a keyword") << QByteArray("LABEL1: NOP") << true << "8:3:2";
    QTest::newRow("case-sensitive: lower case stays black")
        << QByteArray("mov ax,bx") << false << "";
    QTest::newRow("case-sensitive: mixed") << QByteArray("MOV ax,BX") << false << "0:3:2 7:2:3";
    // The colon splits the text, so DS at 4 and AX at 7 are found as two registers and not as one
    // keyword "DS:AX".
    QTest::newRow("segment override never matches as a whole")
        << QByteArray("MOV DS:AX") << true << "0:3:2 4:2:3 7:2:3";
    QTest::newRow("bracketed row never matches") << QByteArray("[BX+SI]") << true << "1:2:3 4:2:3";
    QTest::newRow("ST(0) never matches") << QByteArray("ST(0)") << true << "0:2:1";
    QTest::newRow("symbols never match") << QByteArray("( ) + -") << true << "";
    // Only double quotes hide their contents; between single quotes AX is still found at 4.
    QTest::newRow("single quote is a plain delimiter")
        << QByteArray("DB 'AX'") << true << "0:2:1 4:2:3";
    QTest::newRow("only spaces") << QByteArray("    ") << true << "";
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, the A of AX would be read as part of \xC4.
    QTest::newRow("character above 127 delimits") << QByteArray("MOV\xC4"
                                                                "AX")
                                                  << true << "0:3:2 4:2:3";
}

void TestFormatter::tokenizer() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ignoreCase);
    QFETCH(QString, spans);
    const std::string_view view(text.constData(), size_t(text.size()));
    QCOMPARE(describe(SyntaxFormatter::tokenize(view, int(text.size()), ignoreCase)), spans);
}

void TestFormatter::tokenizerExaminesAtMost128Characters() {
    // A comment reaches the end of the range, not of the examined text.
    const std::string line = "MOV AX,BX ;" + std::string(200, 'x');
    // The range of 300 is longer than the text of 211 characters. The semicolon at 10 is within
    // the first 128, so its span is 300 - 10 = 290 long, beyond the text itself.
    QCOMPARE(describe(SyntaxFormatter::tokenize(line, 300, true)),
             QString("0:3:2 4:2:3 7:2:3 10:290:0"));
    // A keyword beyond the 128th character is never looked up.
    const std::string far = std::string(130, ' ').append("MOV");
    QCOMPARE(describe(SyntaxFormatter::tokenize(far, int(far.size()), true)), QString());
    // Characters 125 to 127 are the last three examined, so MOVSB is cut to "MOV", which is itself
    // a keyword and is reported with length 3.
    const std::string cut = std::string(125, ' ').append("MOVSB");
    QCOMPARE(describe(SyntaxFormatter::tokenize(cut, int(cut.size()), true)), QString("125:3:2"));
}

// Each row carries two expectations for the same text, one for the default dialect and one for
// NASM, so a row also shows which words NASM leaves as they were.
void TestFormatter::nasmDirectivesOnlyWithNasm_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QString>("keltoSpans");
    QTest::addColumn<QString>("nasmSpans");
    QTest::newRow("section") << QByteArray("SECTION .TEXT") << false << ""
                             << "0:7:1";
    QTest::newRow("lower-case section with case ignored")
        << QByteArray("section .text") << true << ""
        << "0:7:1";
    QTest::newRow("lower-case section with case kept") << QByteArray("section .text") << false << ""
                                                       << "";
    // The percent sign belongs to the word: %DEFINE is 7 characters from 0, and %ENDMACRO in a
    // later row is 9 characters from 8.
    QTest::newRow("preprocessor") << QByteArray("%DEFINE MSG 1") << false << ""
                                  << "0:7:1";
    QTest::newRow("times before a table word") << QByteArray("TIMES 10 DB 0") << false << "9:2:1"
                                               << "0:5:1 9:2:1";
    QTest::newRow("reservation and macro end") << QByteArray("RESB 64,%ENDMACRO") << false << ""
                                               << "0:4:1 8:9:1";
    // ORG has category 2 in both dialects; choosing NASM does not turn it into a directive.
    QTest::newRow("org keeps the table's instruction colour")
        << QByteArray("ORG 100H") << false << "0:3:2"
        << "0:3:2";
    QTest::newRow("instructions and registers as before")
        << QByteArray("MOV AX,BX ; BITS") << false << "0:3:2 4:2:3 7:2:3 10:6:0"
        << "0:3:2 4:2:3 7:2:3 10:6:0";
    QTest::newRow("nothing inside quotes") << QByteArray("DB \"BITS\"") << false << "0:2:1"
                                           << "0:2:1";
}

void TestFormatter::nasmDirectivesOnlyWithNasm() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ignoreCase);
    const std::string_view view(text.constData(), size_t(text.size()));
    const int length = int(text.size());
    // QTEST fetches the expected value from the named column itself, which is why the two span
    // columns have no QFETCH.
    QTEST(describe(SyntaxFormatter::tokenize(view, length, ignoreCase)), "keltoSpans");
    QTEST(
        describe(SyntaxFormatter::tokenize(view, length, ignoreCase, KeywordTable::Dialect::Nasm)),
        "nasmSpans");
}

// Answers Make Settings as a user choosing the assembler would.
static void chooseAssembler(ScriptedDialogs& dialogs, int kind) {
    // Only registers the answer. It has to be called before the command that opens the dialog,
    // since the dialog is opened and answered while that command runs.
    dialogs.handleDialog([kind](QDialog& dialog) {
        auto* list = control<QComboBox>(dialog, CMakeSettingsDialog::Control::Kind);
        // The entry is picked by its stored data and not by its position, so the order of the list
        // does not matter.
        list->setCurrentIndex(list->findData(kind));
        return press(dialog, CMakeSettingsDialog::Control::Ok);
    });
}

void TestFormatter::viewColoursNasmDirectivesAfterMakeSettingsChoosesNasm() {
    // SECTION is a directive for NASM only and MOV is an instruction in both dialects, so the
    // first line shows the switch and the second shows that ordinary words survive it.
    CKeltoView* view = m_run->newView("SECTION .TEXT\r\nMOV AX,BX");
    release(view, Qt::Key_Home);
    QCOMPARE(view->CharColor(0), 0u);
    CommandRouter& router = m_run->app->router();

    chooseAssembler(*m_run->dialogs, ProfileKeys::kAssemblerNasm);
    QVERIFY(router.execute(Cmd::MakeSettings));
    QCOMPARE(view->CharColor(0), kGreen); // the open source is coloured again at once
    // No key was released on the second line, so its blue comes from the command, which colours
    // more than the caret line.
    QCOMPARE(view->CharColor(view->LineIndex(1)), kBlue);

    chooseAssembler(*m_run->dialogs, ProfileKeys::kAssemblerKelto);
    QVERIFY(router.execute(Cmd::MakeSettings));
    // Going back must also clear the green left by NASM, not merely stop adding it.
    QCOMPARE(view->CharColor(0), 0u);
    QCOMPARE(view->CharColor(view->LineIndex(1)), kBlue);
    QVERIFY(m_run->dialogs->unexpected.isEmpty());
}

void TestFormatter::viewStartsWithTheChosenAssemblersWords() {
    // The program started by init() has to go first, because this test needs one that reads the
    // chosen assembler at its start. cleanup() later resets an already empty pointer, which does
    // nothing.
    m_run.reset();
    TestSupport::clearProfile();
    // The profile is filled after it is cleared and before the program starts; written in any
    // other order, the values would be lost or come too late for the start.
    ProfileKeys::akind.write(ProfileKeys::kAssemblerNasm);
    ProfileKeys::useformatting.write(1);
    // Palette index 2 is the green checked at the end, the same index init() gives to directives.
    ProfileKeys::CFDirectives.write(2);
    // Declared before the program, so it is destroyed after it and can still answer dialogs while
    // the program closes.
    ScriptedDialogs dialogs;
    TestSupport::StartedApp program;
    QVERIFY(program.started());
    CKeltoView* view = program.app().documents().OnFileNew()->view();
    view->setContent("BITS 16");
    view->SetSel(0, 0);
    release(view, Qt::Key_Home);
    QCOMPARE(view->CharColor(0), kGreen);
}

void TestFormatter::keyReleaseColoursTheCaretLine() {
    CKeltoView* view = m_run->newView("nop\r\nMOV AX,BX ; hi\r\nMOV CX,DX");
    // The caret goes into the middle of MOV, so the test also shows that the whole line is
    // coloured and not just the part from the caret on.
    view->SetSel(view->LineIndex(1) + 2, view->LineIndex(1) + 2);
    release(view, Qt::Key_Right);
    // The first line takes 3 characters and a two-character line break, so s is 5. The blank at s
    // + 3 and the comma at s + 6 lie between spans and stay black.
    const int s = view->LineIndex(1);
    QCOMPARE(view->CharColor(s), kBlue);
    QCOMPARE(view->CharColor(s + 3), 0u);
    QCOMPARE(view->CharColor(s + 4), kPurple);
    QCOMPARE(view->CharColor(s + 6), 0u);
    QCOMPARE(view->CharColor(s + 7), kPurple);
    QCOMPARE(view->CharColor(s + 10), kRed);
    QCOMPARE(view->CharColor(s + 13), kRed);
    QCOMPARE(view->CharColor(0), 0u);                  // line above untouched
    QCOMPARE(view->CharColor(view->LineIndex(2)), 0u); // line below untouched
    int start = 0;
    int end = 0;
    view->GetSel(start, end);
    QCOMPARE(start, s + 2);
    QCOMPARE(end, s + 2);
}

void TestFormatter::colouringLeavesTextFlagAndUndoAlone() {
    CKeltoView* view = m_run->newView("mov ax,bx");
    view->SetSel(9, 9);
    release(view, Qt::Key_End);
    QCOMPARE(view->CharColor(0), kBlue);
    QCOMPARE(view->GetText(), QString("mov ax,bx"));
    QVERIFY(!view->IsModified());
    QVERIFY(!view->GetDocument()->IsModified());
    // If colouring were recorded as an edit, undo would become available although the user has
    // changed nothing.
    QVERIFY(!m_run->app->router().state(Cmd::EditUndo).enabled);
}

void TestFormatter::keyReleaseFormatsOnlyTheFirst128Characters() {
    // NOP fills 124 to 126 and a blank fills 127, so MOV starts at 128, the first position that is
    // no longer formatted.
    const QString line = QString(124, ' ') + "NOP MOV AX";
    CKeltoView* view = m_run->newView(line.toLatin1());
    view->SetSel(0, 0);
    release(view, Qt::Key_Left);
    QCOMPARE(view->CharColor(124), kBlue);
    QCOMPARE(view->CharColor(128), 0u);
}

void TestFormatter::formattingOffLeavesColoursAndDisablesRefresh() {
    CKeltoView* view = m_run->newView("MOV AX,BX");
    view->SetSel(3, 3);
    release(view, Qt::Key_Left);
    QCOMPARE(view->CharColor(0), kBlue);
    m_run->app->state().formattingEnabled = false;
    // All categories now share one index. A release that still coloured could not leave blue at 0
    // and purple at 4, so the checks below prove that nothing was applied.
    m_run->app->state().categoryColorIndex = {0, 0, 0, 0, 0};
    release(view, Qt::Key_P);
    QCOMPARE(view->CharColor(0), kBlue);
    QCOMPARE(view->CharColor(4), kPurple);
    QVERIFY(!m_run->app->router().state(Cmd::Refresh).enabled);
    // A disabled command is refused by the router as well: execute() returns false. The Formatting
    // command must stay enabled, or formatting could not be switched on again from the menu.
    QVERIFY(!m_run->app->router().execute(Cmd::Refresh));
    QVERIFY(m_run->app->router().state(Cmd::Formatting).enabled);
    QVERIFY(!m_run->app->router().state(Cmd::Formatting).checked);
    m_run->app->state().formattingEnabled = true;
    QVERIFY(m_run->app->router().state(Cmd::Refresh).enabled);
    QVERIFY(m_run->app->router().state(Cmd::Formatting).checked);
}

void TestFormatter::refreshWithFormattingOffBlackensWithoutMarkingModified() {
    CKeltoView* view = m_run->newView("MOV AX,BX\r\nINT 21");
    QVERIFY(m_run->app->router().execute(Cmd::Refresh));
    QCOMPARE(view->CharColor(0), kBlue);
    // A selection that is not empty shows that blackening the text puts back both ends and not
    // only the caret.
    view->SetSel(2, 5);
    QVERIFY(m_run->app->router().execute(Cmd::Formatting)); // off: blackens through Refresh
    QVERIFY(!m_run->app->state().formattingEnabled);
    QCOMPARE(view->CharColor(0), 0u);
    QCOMPARE(view->CharColor(4), 0u);
    QCOMPARE(view->CharColor(view->LineIndex(1)), 0u);
    QVERIFY(!view->GetDocument()->IsModified());
    int start = 0;
    int end = 0;
    view->GetSel(start, end);
    QCOMPARE(start, 2);
    QCOMPARE(end, 5);
}

void TestFormatter::refreshFormatsTheLinesInViewUpToTheLastLine() {
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines << "NOP";
    // The comment starts at 126 on the last line that Refresh reaches, so both limits meet here:
    // 51 lines from the first visible one (10 to 60) and 128 characters within a line.
    lines[60] = QString(126, ' ') + "; long comment running on";
    CKeltoView* view = m_run->newView(lines.join("\r\n").toLatin1());
    view->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 10UL);
    // Scintilla may limit how far a short document scrolls, so the position is checked before the
    // line numbers below are relied on.
    QCOMPARE(view->GetFirstVisibleLine(), 10);
    QVERIFY(m_run->app->router().execute(Cmd::Refresh));
    QCOMPARE(view->CharColor(view->LineIndex(9)), 0u);
    QCOMPARE(view->CharColor(view->LineIndex(10)), kBlue);
    QCOMPARE(view->CharColor(view->LineIndex(59)), kBlue);
    QCOMPARE(view->CharColor(view->LineIndex(60) + 126), kRed);
    QCOMPARE(view->CharColor(view->LineIndex(60) + 127), kRed);
    QCOMPARE(view->CharColor(view->LineIndex(60) + 128), 0u); // past the 128 characters
    QCOMPARE(view->CharColor(view->LineIndex(61)), 0u);       // 51 lines from the first in view
    QCOMPARE(view->GetFirstVisibleLine(), 10);

    // With only two lines, far fewer than 51, Refresh has to stop at the end of the text and still
    // colour the last line.
    CKeltoView* shortView = m_run->newView("NOP\r\nMOV AX,BX");
    QVERIFY(m_run->app->router().execute(Cmd::Refresh));
    QCOMPARE(shortView->CharColor(0), kBlue);
    QCOMPARE(shortView->CharColor(shortView->LineIndex(1) + 4), kPurple);
}

void TestFormatter::refreshKeepsABackwardSelection() {
    CKeltoView* view = m_run->newView("MOV AX,BX\r\nNOP");
    // The anchor at 12 lies behind the caret at 2. Anchor and caret are read back one by one,
    // since a sorted start and end would hide that they had been swapped.
    view->SendScintilla(QsciScintillaBase::SCI_SETANCHOR, 12UL);
    view->SendScintilla(QsciScintillaBase::SCI_SETCURRENTPOS, 2UL);
    QVERIFY(m_run->app->router().execute(Cmd::Refresh));
    QCOMPARE(view->CharColor(0), kBlue);
    QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), 12L);
    QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 2L);
}

void TestFormatter::toggleFormattingAffectsOnlyThisView() {
    CKeltoView* first = m_run->newView("NOP");
    QVERIFY(m_run->app->router().execute(Cmd::Refresh));
    CKeltoView* second = m_run->newView("NOP");
    // Commands act on the active view, so the test waits until the second view has become active
    // before it sends one.
    QTRY_COMPARE(m_run->app->documents().activeView(), second);
    QVERIFY(m_run->app->router().execute(Cmd::Refresh));
    QCOMPARE(second->CharColor(0), kBlue);
    QVERIFY(m_run->app->router().execute(Cmd::Formatting));
    QCOMPARE(second->CharColor(0), 0u);
    // The formatting switch is shared by the program, but the first view keeps its blue: the
    // command recolours the active view only.
    QCOMPARE(first->CharColor(0), kBlue);
    QVERIFY(m_run->app->router().execute(Cmd::Formatting)); // on again: colours this view
    QCOMPARE(second->CharColor(0), kBlue);
}

void TestFormatter::enterIndentsLikeTheLineAbove() {
    m_run->app->state().formattingEnabled = false; // indenting does not depend on formatting
    // A blank followed by a tab shows that the indentation is copied character by character and
    // not converted to one kind.
    CKeltoView* view = m_run->newView(" \tMOV AX,BX");
    // The pair -1, -1 puts the caret at the end of the text, as the result after Enter shows.
    view->SetSel(-1, -1);
    // A click is a press and a release, and both are needed: the press breaks the line and the
    // release adds the indentation.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(view->GetText(), QString(" \tMOV AX,BX\r\n \t"));
    int start = 0;
    int end = 0;
    view->GetSel(start, end);
    QCOMPARE(start, view->GetTextLength());
    // Undo takes back the indentation, then the line break.
    QVERIFY(m_run->app->router().execute(Cmd::EditUndo));
    QCOMPARE(view->GetText(), QString(" \tMOV AX,BX\r\n"));
    QVERIFY(m_run->app->router().execute(Cmd::EditUndo));
    QCOMPARE(view->GetText(), QString(" \tMOV AX,BX"));

    CKeltoView* flat = m_run->newView("MOV AX,BX");
    flat->SetSel(-1, -1);
    QTest::keyClick(flat, Qt::Key_Return);
    QCOMPARE(flat->GetText(), QString("MOV AX,BX\r\n"));
}

void TestFormatter::heldEnterIndentsOnce() {
    CKeltoView* view = m_run->newView("    NOP");
    view->SetSel(-1, -1);
    for (int i = 0; i < 3; ++i) {
        // The first press is a real one and the next two are marked as repeats, as when a key is
        // held down. The releases between them carry the same mark.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", i > 0);
        QCoreApplication::sendEvent(view, &press);
        if (i < 2)
            release(view, Qt::Key_Return, true);
    }
    // Had a repeated release counted, the first one would have copied the four blanks below NOP.
    // At this last release the line above the caret is empty, so there is nothing to copy.
    release(view, Qt::Key_Return);
    // Only the last release counts; the line above the caret is then blank.
    QCOMPARE(view->GetText(), QString("    NOP\r\n\r\n\r\n"));
}

void TestFormatter::enterReleasedWithoutItsPressDoesNotIndent() {
    // As when Enter closed a dialog and comes up over the view.
    CKeltoView* view = m_run->newView("    NOP\r\nINT 21");
    // The line above starts with four blanks, so indentation added by mistake would show up in the
    // text.
    view->SetSel(view->LineIndex(1), view->LineIndex(1));
    release(view, Qt::Key_Return);
    QCOMPARE(view->GetText(), QString("    NOP\r\nINT 21"));
    QCOMPARE(view->CharColor(view->LineIndex(1)), kBlue); // the line is still formatted
}

void TestFormatter::colourIndexOutsideThePaletteIsBlack() {
    // Instructions get 200, which is outside the palette and falls back to black. Registers get
    // 15, which is still inside and gives white, so the two checks tell the fallback from an
    // ordinary high index.
    m_run->app->state().categoryColorIndex = {1, 2, 200, 15, 3};
    CKeltoView* view = m_run->newView("MOV AX");
    release(view, Qt::Key_Home);
    QCOMPARE(view->CharColor(0), 0u);
    QCOMPARE(view->CharColor(4), 0xFFFFFFu);
}

void TestFormatter::coloursLandOnTheirCharacters_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Both rows hold the same 12 characters, but here in 16 bytes: M is character 3 and byte 5.
    // Colouring by byte offset would miss its place. The bytes of the second row are not valid
    // UTF-8.
    QTest::newRow("UTF-8 text") << QByteArray("\xC3\x84\xC3\x96 MOV AX ;\xE2\x82\xAC");
    QTest::newRow("8-bit text") << QByteArray("\xC4\xD6 MOV AX ;\x80");
}

void TestFormatter::coloursLandOnTheirCharacters() {
    QFETCH(QByteArray, bytes);
    CKeltoDoc* document = m_run->app->documents().OnFileNew();
    CKeltoView* view = document->view();
    view->setContent(bytes);
    QCOMPARE(view->GetTextLength(), 12);
    view->SetSel(1, 1);
    release(view, Qt::Key_Right);
    // One entry for each character: MOV at 3 to 5, AX at 7 and 8, and the comment at 10 and 11,
    // where the last character takes up three bytes in the UTF-8 row and must be coloured as a
    // whole.
    const QList<quint32> expected = {0, 0,       0,       kBlue, kBlue, kBlue,
                                     0, kPurple, kPurple, 0,     kRed,  kRed};
    QList<quint32> colours;
    for (int i = 0; i < 12; ++i)
        colours << view->CharColor(i);
    QCOMPARE(colours, expected);
    // Colouring leaves the encoding alone too: the view gives back the same bytes it was given.
    QCOMPARE(view->content(), bytes);
}

void TestFormatter::releaseThatChangesNoColourRepaintsNothing() {
    CKeltoView* view = m_run->newView("MOV AX,BX ; hello\r\nNOP");
    // A caret that stays lit, so that only what colouring asks for is repainted.
    view->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0UL);
    m_run->app->mainFrame()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_run->app->mainFrame()));
    // This first release applies the colours and may well repaint. Only the later ones, which find
    // the colours already in place, are expected to cause no painting.
    release(view, Qt::Key_F12);
    QCOMPARE(view->CharColor(0), kBlue);
    PaintRecorder recorder(view->viewport());
    // A small repaint asked for after the releases shows that their repaints, had they asked
    // for any, have come: pending repaints are joined into one.
    const QRect probe(0, 0, 2, 2);
    view->viewport()->update(probe);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    // Cleared only after the first probe has been painted, so repaints left over from showing the
    // window and from the first colouring are not counted.
    recorder.painted = {};
    release(view, Qt::Key_F12);
    release(view, Qt::Key_Right);
    view->viewport()->update(probe);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    // The region must equal the probe exactly. A single recoloured character would add its own
    // area and make it larger.
    QCOMPARE(recorder.painted, QRegion(probe));
}

VKELTO_TEST_MAIN(TestFormatter)
#include "tst_formatter.moc"

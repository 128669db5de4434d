/*
 * Types into a source file opened in the running program and checks what the editor offers from a
 * symbol index built over the same text. init() writes the file, opens it, lets the index read it
 * and hands the index to the documents; the tests then send keys, mouse moves or commands and look
 * at the resulting widgets. The document manager gets a bare pointer to the index the test object
 * owns, so cleanup() must detach it before either is destroyed. Line numbers in the tests count
 * from 0, as in the source text below, while the tips shown to the user count from 1.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <memory>

#include "../symbols/SymbolTestSupport.h"
#include "RunningApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/EditorProperties.h"
#include "editor/EditorPropertySheet.h"
#include "editor/HoverTip.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"
#include "symbols/SymbolIndex.h"

namespace {

using Sci = QsciScintillaBase;

// Lines from 0: a comment, data, an equate, two procedures (one with a label) and an empty
// last line where the tests type.
constexpr const char* kSource = "; the program\r\n"          // 0
                                "COUNTER  DW 0\r\n"          // 1
                                "LIMIT    EQU 10\r\n"        // 2
                                "InBuffer DB 10 DUP (0)\r\n" // 3
                                "MainLoop PROC NEAR\r\n"     // 4
                                "    mov ax, LIMIT\r\n"      // 5
                                "again:\r\n"                 // 6
                                "    inc COUNTER\r\n"        // 7
                                "    ret\r\n"                // 8
                                "MainLoop ENDP\r\n"          // 9
                                "\r\n"                       // 10
                                "Other PROC\r\n"             // 11
                                "    nop\r\n"                // 12
                                "Other ENDP\r\n";            // 13

// The control's completion list while it shows.
QListWidget* shownList(CKeltoView* view) {
    // Scintilla is asked first, so a list widget that merely happens to be visible is not taken
    // for the completion list.
    if (!view->SendScintilla(Sci::SCI_AUTOCACTIVE))
        return nullptr;
    // The popup may be a descendant of the view or a window of its own, so both places are
    // searched. A list found twice does no harm, as the first visible one is returned.
    QList<QListWidget*> lists = view->findChildren<QListWidget*>();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<QListWidget*>(widget))
            lists << list;
    for (QListWidget* list : lists)
        if (list->isVisible())
            return list;
    return nullptr;
}

// Empty when no list shows, so a test that expects an entry fails instead of reading a null list.
QStringList entriesShown(CKeltoView* view) {
    QStringList entries;
    if (QListWidget* list = shownList(view))
        for (int row = 0; row < list->count(); ++row)
            entries << list->item(row)->text();
    return entries;
}

// Drops the line break, whichever of its characters it has, so that lines compare with plain text.
QString lineText(CKeltoView* view, int line) {
    QString text = view->GetLine(line, 1000);
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

} // namespace

// The help the symbol index gives while editing, in the real program: the completion list,
// the tip on a resting mouse and the procedure of the caret in the status bar.
class TestCompletion : public QObject {
    Q_OBJECT

    std::unique_ptr<RunningApp> m_run;
    // Holds main.asm; it has to outlast the program that has the file open, so cleanup() removes
    // it last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SymbolIndex> m_index;
    // Borrowed from the open document, and valid until cleanup() resets m_run.
    CKeltoView* m_view = nullptr;
    // The name under which the index knows the text; setText() with the same path gives it the
    // newer content.
    QString m_path;

    CKeltoApp& app() { return *m_run->app; }
    // The caret on the empty last line, with the text typed there.
    void typeAtTheEnd(const QString& text) {
        m_view->SetSel(-1, -1);
        QTest::keyClicks(m_view, text);
    }
    // Asked anew on each call, so it follows line breaks added during a test.
    int lastLine() const { return m_view->GetLineCount() - 1; }

private slots:
    void init();
    void cleanup();

    void threeLettersListTheMatches_data();
    void threeLettersListTheMatches();
    void fewerLettersOrANumberListNothing_data();
    void fewerLettersOrANumberListNothing();
    void completeWordListsKeywordsAndSymbols();
    void chosenEntryReplacesTheWord_data();
    void chosenEntryReplacesTheWord();
    void escapeClosesWithoutInserting();
    void enterAfterAWholeWordStartsALine();
    void choiceOffKeepsTheListClosedUntilAsked();
    void withoutAnIndexOnlyKeywordsAreListed();

    void restingMouseShowsWhatTheWordIs_data();
    void restingMouseShowsWhatTheWordIs();

    void statusBarShowsTheProcedureOfTheCaret();
};

// The index is filled before the documents get it, so the first key typed already finds the
// symbols of the file.
void TestCompletion::init() {
    m_run = std::make_unique<RunningApp>();
    QVERIFY(m_run->started);
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = QDir(m_dir->path()).filePath("main.asm");
    QVERIFY(TestSupport::writeFile(m_path, kSource));
    CKeltoDoc* document = app().documents().OpenDocumentFile(m_path);
    QVERIFY(document);
    m_view = document->view();
    m_index = std::make_unique<SymbolIndex>(SymbolTestSupport::readSource);
    m_index->setReaderOptions(SymbolTestSupport::options(SymbolReader::Dialect::Kelto));
    // Connected before setText(), so that the signal cannot be missed.
    QSignalSpy updated(m_index.get(), &SymbolIndex::updated);
    m_index->setText(m_path, m_view->content());
    QVERIFY(updated.wait());
    // updated() alone is not taken as the end of the reading; the tests start when the index is
    // idle too.
    QTRY_VERIFY(!m_index->isBusy());
    app().documents().setSymbolIndex(m_index.get());
    m_view->setFocus();
}

// The order matters: the documents let go of the index, the program ends, and then the index and
// the directory it worked with are destroyed.
void TestCompletion::cleanup() {
    app().documents().setSymbolIndex(nullptr);
    m_run.reset();
    m_index.reset();
    m_dir.reset();
}

// The typed letters differ in case from the names on purpose: "mai" has to find MainLoop and "AGA"
// has to find again. The last row also wants the longer names that begin with a word typed in
// full.
void TestCompletion::threeLettersListTheMatches_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("procedure, other case") << "mai" << QStringList{"MainLoop (procedure)"};
    QTest::addRow("equate") << "LiM" << QStringList{"LIMIT (equate)"};
    QTest::addRow("data") << "cou" << QStringList{"COUNTER (data)"};
    QTest::addRow("label") << "AGA" << QStringList{"again (label)"};
    QTest::addRow("instructions") << "mov"
                                  << QStringList{"MOV (instruction)", "MOVSB (instruction)",
                                                 "MOVSW (instruction)"};
}

// The expected entries must be among those shown, and whatever else is shown must begin with the
// typed letters. A list that never opened gives no entries and fails in the first loop.
void TestCompletion::threeLettersListTheMatches() {
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    typeAtTheEnd(typed);
    const QStringList shown = entriesShown(m_view);
    for (const QString& entry : expected)
        QVERIFY2(shown.contains(entry), qPrintable(shown.join('|')));
    for (const QString& entry : shown)
        QVERIFY2(entry.startsWith(typed, Qt::CaseInsensitive), qPrintable(entry));
    // Only what was typed is in the text while the list shows.
    QCOMPARE(lineText(m_view, lastLine()), typed);
}

// "ma" begins MainLoop, so its length alone keeps the list closed; "100" is long enough but no
// name; "zqx" is long enough but matches nothing.
void TestCompletion::fewerLettersOrANumberListNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addRow("two letters") << "ma";
    QTest::addRow("a number") << "100";
    QTest::addRow("no match") << "zqx";
}

void TestCompletion::fewerLettersOrANumberListNothing() {
    QFETCH(QString, typed);
    typeAtTheEnd(typed);
    QVERIFY(!m_view->SendScintilla(Sci::SCI_AUTOCACTIVE));
}

void TestCompletion::completeWordListsKeywordsAndSymbols() {
    typeAtTheEnd("in");
    // Two letters do not open the list by themselves, so what shows next comes from the command.
    QVERIFY(!m_view->SendScintilla(Sci::SCI_AUTOCACTIVE));
    QVERIFY(app().router().execute(Cmd::CompleteWord));
    const QStringList shown = entriesShown(m_view);
    for (const char* entry :
         {"InBuffer (data)", "INC (instruction)", "INT (instruction)", "INCLUDE (directive)"})
        QVERIFY2(shown.contains(entry), qPrintable(shown.join('|')));
    // Keywords and symbols in one alphabetical order, regardless of case.
    QVERIFY(std::is_sorted(shown.begin(), shown.end(), [](const QString& a, const QString& b) {
        // The comparison has to be strict, as equal entries must not count as out of order.
        // Ignoring case puts InBuffer before INC, since b comes before c; by character code the
        // capital N of INC would come first.
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
    QCOMPARE(lineText(m_view, lastLine()), "in");
}

void TestCompletion::chosenEntryReplacesTheWord_data() {
    QTest::addColumn<int>("key");
    QTest::addRow("Enter") << int(Qt::Key_Return);
    QTest::addRow("Tab") << int(Qt::Key_Tab);
}

void TestCompletion::chosenEntryReplacesTheWord() {
    QFETCH(int, key);
    // Below an indented line, where a line break would take its indent.
    m_view->SetSel(-1, -1);
    // The source ends with a line break, so this fills its empty last line and leaves a new empty
    // one for typing.
    m_view->ReplaceSel("    call Other\r\n");
    // Counted before the key is pressed: a Return that reached the text as well as the list would
    // make one line more.
    const int lines = m_view->GetLineCount();
    typeAtTheEnd("mai");
    QVERIFY(shownList(m_view));
    QTest::keyClick(m_view, Qt::Key(key));
    QVERIFY(!m_view->SendScintilla(Sci::SCI_AUTOCACTIVE));
    // The name as the source spells it, with no kind, no line break and no indent.
    QCOMPARE(m_view->GetText(), QString(kSource) + "    call Other\r\nMainLoop");
    QCOMPARE(m_view->GetLineCount(), lines);
    // The caret stands behind the inserted name, ready for more typing, and not where the typed
    // letters ended.
    QCOMPARE(m_view->SendScintilla(Sci::SCI_GETCURRENTPOS),
             m_view->SendScintilla(Sci::SCI_GETLENGTH));
    // One undo takes the completion back to what was typed.
    QVERIFY(app().router().execute(Cmd::EditUndo));
    QCOMPARE(lineText(m_view, lastLine()), "mai");
}

// With the list closed by Escape, the Return that follows must act as a plain line break and leave
// "mai" alone, although the same key would have inserted MainLoop a moment before.
void TestCompletion::escapeClosesWithoutInserting() {
    typeAtTheEnd("mai");
    QVERIFY(shownList(m_view));
    QTest::keyClick(m_view, Qt::Key_Escape);
    QVERIFY(!m_view->SendScintilla(Sci::SCI_AUTOCACTIVE));
    QCOMPARE(m_view->GetText(), QString(kSource) + "mai");
    // Typing goes on as if no list had been there.
    const int lines = m_view->GetLineCount();
    QTest::keyClick(m_view, Qt::Key_Return);
    QCOMPARE(m_view->GetLineCount(), lines + 1);
    QCOMPARE(lineText(m_view, lastLine() - 1), "mai");
}

// A word typed out in full is kept as typed: Enter closes the list and starts the next line.
void TestCompletion::enterAfterAWholeWordStartsALine() {
    typeAtTheEnd("nop");
    // The list has to be open although the word is complete, or the Return below would prove
    // nothing about how it treats a whole word.
    QVERIFY(shownList(m_view));
    const int lines = m_view->GetLineCount();
    QTest::keyClick(m_view, Qt::Key_Return);
    QVERIFY(!m_view->SendScintilla(Sci::SCI_AUTOCACTIVE));
    QCOMPARE(m_view->GetLineCount(), lines + 1);
    QCOMPARE(lineText(m_view, lastLine() - 1), "nop");
}

void TestCompletion::choiceOffKeepsTheListClosedUntilAsked() {
    // The choice on the Document page of Editor Properties, on until turned off there.
    bool wasOn = false;
    // Set before the command runs, because the dialog is answered while execute() is still under
    // way. The old state is carried out through wasOn: QVERIFY returns without a value and so
    // cannot stand in a lambda that returns an int.
    m_run->dialogs->handleDialog([&wasOn](QDialog& dialog) {
        qobject_cast<CPropertySheet*>(&dialog)->setCurrentPage(2);
        auto* choice = control<QCheckBox>(dialog, CEdOpt3::Control::AutoComplete);
        wasOn = choice->isChecked();
        choice->click();
        return press(dialog, CPropertySheet::Control::Ok);
    });
    QVERIFY(app().router().execute(Cmd::EditorProperties));
    QVERIFY(wasOn);
    // The setting is read back from the profile, which shows that Ok stored the choice and did not
    // just change the open view.
    QCOMPARE(ProfileKeys::autocomplete.read(), 0);
    m_view->setFocus();
    typeAtTheEnd("mai");
    QVERIFY(!m_view->SendScintilla(Sci::SCI_AUTOCACTIVE));
    QCOMPARE(lineText(m_view, lastLine()), "mai");
    QVERIFY(app().router().execute(Cmd::CompleteWord));
    // The exact list is compared: no keyword begins with "mai", so the procedure stands alone.
    QCOMPARE(entriesShown(m_view), QStringList{"MainLoop (procedure)"});
}

// "mai" matches a symbol and no keyword, so without the index nothing opens. The space ends that
// word, which makes "mov" a new one of three letters that the built-in keywords can answer.
void TestCompletion::withoutAnIndexOnlyKeywordsAreListed() {
    app().documents().setSymbolIndex(nullptr);
    typeAtTheEnd("mai");
    QVERIFY(!m_view->SendScintilla(Sci::SCI_AUTOCACTIVE));
    QTest::keyClick(m_view, Qt::Key_Space);
    QTest::keyClicks(m_view, "mov");
    QVERIFY(entriesShown(m_view).contains("MOV (instruction)"));
}

void TestCompletion::restingMouseShowsWhatTheWordIs_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::addRow("equate") << 5 << "LIMIT"
                            << "LIMIT    EQU 10\n%1, line 3";
    QTest::addRow("data, other case") << 7 << "COUNTER"
                                      << "COUNTER  DW 0\n%1, line 2";
    QTest::addRow("procedure at its end") << 9 << "MainLoop"
                                          << "MainLoop PROC NEAR\n%1, line 5";
    QTest::addRow("instruction") << 5 << "mov"
                                 << "MOV: instruction";
    QTest::addRow("register") << 5 << "ax"
                              << "AX: register";
}

void TestCompletion::restingMouseShowsWhatTheWordIs() {
    QFETCH(int, line);
    QFETCH(QString, word);
    QFETCH(QString, expected);
    // The keyword rows have no place for a path, and QString::arg() would print a warning for
    // them.
    if (expected.contains("%1"))
        expected = expected.arg(QDir::toNativeSeparators(SymbolIndex::normalPath(m_path)));
    // Clears a tip left from before, so that an old text cannot satisfy the comparison.
    QToolTip::hideText();
    const long lineStart =
        m_view->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long at = lineStart + lineText(m_view, line).indexOf(word) + 1;
    const QPoint point(
        static_cast<int>(m_view->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at)),
        static_cast<int>(
            m_view->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, at) +
            m_view->SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)) / 2));
    QTest::mouseMove(m_view->viewport(), point);
    // The tip comes after the mouse has rested for kDwellMs, so the wait is measured in multiples
    // of that time.
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), expected, 5 * HoverTip::kDwellMs);
    QVERIFY(QToolTip::isVisible());
}

void TestCompletion::statusBarShowsTheProcedureOfTheCaret() {
    QLabel* pane = app().mainFrame()->statusPane(Cmd::ProcedurePane);
    QVERIFY(pane);
    const struct {
        int line;
        const char* procedure;
    } stops[] = {{6, "MainLoop"}, {2, ""}, {12, "Other"}, {9, "MainLoop"}, {10, ""}};
    for (const auto& stop : stops) {
        m_view->SetSel(m_view->LineIndex(stop.line), m_view->LineIndex(stop.line));
        QTRY_COMPARE(pane->text(), QString(stop.procedure));
    }
    // A procedure typed in is shown once the index has read the text again.
    m_view->SetSel(-1, -1);
    m_view->ReplaceSel("Tail PROC\r\n    nop\r\n");
    m_index->setText(m_path, m_view->content());
    QTRY_VERIFY(!m_index->isBusy());
    m_view->SetSel(m_view->LineIndex(15), m_view->LineIndex(15));
    QTRY_COMPARE(pane->text(), QString("Tail"));
}

VKELTO_TEST_MAIN(TestCompletion)
#include "tst_completion.moc"

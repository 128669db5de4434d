/*
 * Exercises the Find and Replace dialogs against real text in a source window, from the button
 * click to the selection, the text and the messages. A test opens a view with newView, gets a
 * dialog from open, which sets the pattern and two of the options, and then clicks buttons or
 * repeats the search with Cmd::EditRepeat. Outcomes are read from the view's selection or content,
 * from the messages that ScriptedDialogs collects and from the status bar. Expected positions are
 * byte offsets counted from the start of the text, so changing a sample text means recounting
 * them.
 */
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <memory>

#include "RunningApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/FindReplace.h"
#include "editor/SearchPattern.h"
#include "mainframe/CMainFrame.h"

namespace {

// Matches as (start, length).
using Matches = QList<QPair<int, int>>;

// The expected positions rest on these lines: they start at 0, 12 and 24, and the text ends at 37.
// The operand ax is at 4 and 28, bx at 8, cx at 16, and the numbers are at 20 and 32.
constexpr const char* kCode = "mov ax, bx\r\n"
                              "mov cx, 12\r\n"
                              "add ax, 345\r\n";

// The start of a line followed by some thousands of a's.
const QByteArray kLongLineStart = "MOV AX,BX ; ";

} // namespace

// The Find and Replace dialogs' regular expressions and searches that go round the ends of
// the text, through the real dialogs on real text in a source window.
class TestFindReplace : public QObject {
    Q_OBJECT

    std::unique_ptr<RunningApp> m_run;

    CKeltoApp& app() { return *m_run->app; }
    ScriptedDialogs& dialogs() { return *m_run->dialogs; }
    bool run(int command) { return app().router().execute(command); }
    QString statusMessage() { return app().mainFrame()->statusBar()->currentMessage(); }

    // The dialog the command opened, with its options set.
    FindReplaceDialog* open(int command, const QString& what, bool regex, bool wrap = true) {
        // A null result covers both a refused command and a dialog that did not appear, so callers
        // check it with QVERIFY before touching the controls.
        if (!run(command))
            return nullptr;
        FindReplaceDialog* dialog = app().documents().findReplace().dialog();
        if (!dialog || !dialog->isVisible())
            return nullptr;
        dialog->findChild<QLineEdit*>("findWhat")->setText(what);
        dialog->findChild<QCheckBox*>("regex")->setChecked(regex);
        // Regex and wrap are set on every call because the dialogs remember the last search. Match
        // case, whole word and direction are left alone; a test that depends on them sets them
        // itself.
        dialog->findChild<QCheckBox*>("wrapAround")->setChecked(wrap);
        return dialog;
    }
    static void click(FindReplaceDialog* dialog, const char* button) {
        dialog->findChild<QPushButton*>(button)->click();
    }
    static void setWith(FindReplaceDialog* dialog, const QString& with) {
        dialog->findChild<QLineEdit*>("replaceWith")->setText(with);
    }
    // The selection as (start, length).
    static QPair<int, int> selection(CKeltoView* view) {
        int from = 0;
        int to = 0;
        view->GetSel(from, to);
        return {from, to - from};
    }

private slots:
    // Runs before every data row as well, so remembered search options and collected messages
    // start afresh each time.
    void init() { m_run = std::make_unique<RunningApp>(); }
    void cleanup() { m_run.reset(); }

    // Both dialogs are opened before any search is made, so what they show are the defaults and
    // not remembered options.
    void theNewOptionsAndTheirDefaults() {
        m_run->newView(kCode);
        for (int command : {int(Cmd::EditFind), int(Cmd::EditReplace)}) {
            QVERIFY(run(command));
            FindReplaceDialog* dialog = app().documents().findReplace().dialog();
            auto* regex = dialog->findChild<QCheckBox*>("regex");
            auto* wrap = dialog->findChild<QCheckBox*>("wrapAround");
            // The ampersand marks the keyboard mnemonic; removing it keeps the check independent
            // of which letter carries it.
            QCOMPARE(regex->text().remove('&'), QString("Regular expression"));
            QCOMPARE(wrap->text().remove('&'), QString("Wrap around"));
            QVERIFY(!regex->isChecked());
            QVERIFY(wrap->isChecked());
        }
    }

    // Going from Find to Replace and back keeps the options of the last search.
    void theOptionsOfTheLastSearchCarryOver() {
        m_run->newView(kCode);
        FindReplaceDialog* find = open(Cmd::EditFind, "a.", true, false);
        QVERIFY(find);
        find->findChild<QCheckBox*>("matchCase")->setChecked(true);
        find->findChild<QRadioButton*>("up")->setChecked(true);
        // The options are remembered by searching, not by ticking the boxes, so a search has to
        // run before the dialogs are switched. Whether it finds anything does not matter here.
        click(find, "findNext");
        QVERIFY(run(Cmd::EditReplace));
        // The pointer is fetched again after each switch, since another dialog is now the current
        // one.
        FindReplaceDialog* replace = app().documents().findReplace().dialog();
        QVERIFY(replace && replace->objectName() == "replaceDialog");
        QVERIFY(replace->findChild<QCheckBox*>("regex")->isChecked());
        QVERIFY(!replace->findChild<QCheckBox*>("wrapAround")->isChecked());
        QVERIFY(replace->findChild<QCheckBox*>("matchCase")->isChecked());
        QVERIFY(!replace->findChild<QCheckBox*>("wholeWord")->isChecked());
        QVERIFY(run(Cmd::EditFind));
        find = app().documents().findReplace().dialog();
        // The direction is checked only here, back in Find: it has to outlast the detour through
        // Replace.
        QVERIFY(find->findChild<QRadioButton*>("up")->isChecked());
        QVERIFY(find->findChild<QCheckBox*>("regex")->isChecked());
    }

    // Each row lists all matches from the top of kCode to its end, in order, with wrapping
    // switched off.
    void regularExpressionsFindTheirMatches_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<Matches>("found");
        QTest::newRow("digits") << "\\d+" << false << Matches{{20, 2}, {32, 3}};
        // The comma belongs to the match, so each length is 3, not 2.
        QTest::newRow("group and alternative")
            << "(ax|cx)," << false << Matches{{4, 3}, {16, 3}, {28, 3}};
        QTest::newRow("anchored at the line start")
            << "^[a-z]{3} [ac]x" << false << Matches{{0, 6}, {12, 6}, {24, 6}};
        // The dollar sign matches before the carriage return, so line ends do not count as part of
        // the match: bx at 8, 12 at 20, 345 at 32.
        QTest::newRow("at the line end") << "\\w+$" << false << Matches{{8, 2}, {20, 2}, {32, 3}};
        QTest::newRow("case ignored") << "MOV" << false << Matches{{0, 3}, {12, 3}};
        // The text has only lower-case letters, so the very first search fails and the list stays
        // empty.
        QTest::newRow("case matched") << "MOV" << true << Matches{};
        // The start at 0 is missing because the caret is already there and an empty match at the
        // caret would not move the search on. The last one, 37, is the empty line after the final
        // line end.
        QTest::newRow("empty match at each line start")
            << "^" << false << Matches{{12, 0}, {24, 0}, {37, 0}};
    }
    void regularExpressionsFindTheirMatches() {
        QFETCH(QString, what);
        QFETCH(bool, matchCase);
        QFETCH(Matches, found);
        CKeltoView* view = m_run->newView(kCode);
        FindReplaceDialog* dialog = open(Cmd::EditFind, what, true, false);
        QVERIFY(dialog);
        dialog->findChild<QCheckBox*>("matchCase")->setChecked(matchCase);
        Matches seen;
        click(dialog, "findNext");
        // The search ends with the message that nothing more was found. The limit of 6, above the
        // three matches of the longest row, stops the loop if a search kept finding the same
        // place.
        while (dialogs().messages.isEmpty() && seen.size() < 6) {
            seen << selection(view);
            QVERIFY(run(Cmd::EditRepeat));
        }
        QCOMPARE(seen, found);
        QCOMPARE(dialogs().messageTexts(),
                 QStringList{QString("Cannot find the string '%1'.").arg(what)});
    }

    // Group 0 is the whole match, so the first line, mov ax, bx, turns into mov bx, ax followed by
    // its old text. The replacement contains text that would match again, so the search has to
    // continue behind it.
    void replaceAllFillsInTheGroupsAndIsOneUndoStep() {
        CKeltoView* view = m_run->newView(kCode);
        FindReplaceDialog* dialog = open(Cmd::EditReplace, "^(\\w+) (\\w+), (\\w+)", true);
        QVERIFY(dialog);
        setWith(dialog, "\\1 \\3, \\2 ; was \\0");
        click(dialog, "replaceAll");
        QCOMPARE(view->GetText(), QString("mov bx, ax ; was mov ax, bx\r\n"
                                          "mov 12, cx ; was mov cx, 12\r\n"
                                          "add 345, ax ; was add ax, 345\r\n"));
        QCOMPARE(dialogs().messageTexts(), QStringList{"3 occurrences were replaced."});
        // A single undo has to restore all three lines and also the unmodified state.
        QVERIFY(run(Cmd::EditUndo));
        QCOMPARE(view->GetText(), QString(kCode));
        QVERIFY(!view->IsModified());
    }

    // Empty matches are replaced once each and the search moves on past them.
    void replaceAllOfEmptyMatches_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        // The text a, b on two lines has line starts at 0, 3 and 6. Unlike Find Next from the
        // caret, Replace All includes the one at 0.
        QTest::newRow("line starts") << "^"
                                     << "; "
                                     << "; a\r\n; b\r\n; " << 3;
        // The ends are at 1 and 4, before each carriage return, and at 6, the end of the text.
        QTest::newRow("line ends") << "$"
                                   << "!"
                                   << "a!\r\nb!\r\n!" << 3;
        // The pattern matches nothing at 0, 1, 3, 4 and 6, which makes five. Positions 2 and 5 lie
        // between a carriage return and its line feed and are left out, so no line end is torn
        // apart.
        QTest::newRow("between characters") << "x*"
                                            << "-"
                                            << "-a-\r\n-b-\r\n-" << 5;
    }
    void replaceAllOfEmptyMatches() {
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(QString, text);
        QFETCH(int, count);
        CKeltoView* view = m_run->newView("a\r\nb\r\n");
        FindReplaceDialog* dialog = open(Cmd::EditReplace, what, true);
        QVERIFY(dialog);
        setWith(dialog, with);
        click(dialog, "replaceAll");
        QCOMPARE(view->GetText(), text);
        QCOMPARE(dialogs().messageTexts(),
                 QStringList{QString("%1 occurrences were replaced.").arg(count)});
    }

    // Replace acts on the selection if it is a match and then selects the next one. The first line
    // never matches, as the pattern wants digits after the comma and bx has none.
    void replaceChangesTheSelectedMatchWithItsGroups() {
        CKeltoView* view = m_run->newView(kCode);
        FindReplaceDialog* dialog = open(Cmd::EditReplace, "(\\w+), (\\d+)", true);
        QVERIFY(dialog);
        setWith(dialog, "\\2, \\1");
        // The caret is no match: the first Replace only finds one.
        click(dialog, "replace");
        QCOMPARE(selection(view), qMakePair(16, 6));
        QCOMPARE(view->GetText(), QString(kCode));
        // This click replaces cx, 12 and moves straight on to the match in the third line.
        click(dialog, "replace");
        QCOMPARE(view->GetLine(1, 100), QString("mov 12, cx\r\n"));
        QCOMPARE(view->GetSelText(), QString("ax, 345"));
        QVERIFY(dialogs().messages.isEmpty());
        // The last match replaced, no other is left, round the end or not.
        click(dialog, "replace");
        QCOMPARE(view->GetLine(2, 100), QString("add 345, ax\r\n"));
        QCOMPARE(dialogs().messageTexts(), QStringList{"Cannot find the string '(\\w+), (\\d+)'."});
        dialogs().messages.clear();
        // One match replaced alone reports it in the singular.
        view->SetSel(0, 0);
        // Replacing with group 0 puts the same text back, so this part tests the count and the
        // wording of the message without changing the text.
        setWith(dialog, "\\0");
        dialog->findChild<QLineEdit*>("findWhat")->setText("add");
        click(dialog, "replaceAll");
        QCOMPARE(dialogs().messageTexts(), QStringList{"1 occurrence was replaced."});
    }

    // A pattern that is no valid expression is reported with the character where it goes
    // wrong, from every way of searching with it, and nothing in the text changes.
    void anInvalidExpressionIsReportedWithItsPosition_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("position");
        QTest::newRow("unclosed group") << "mov (ax" << 8;
        QTest::newRow("stray closing parenthesis") << "ax)" << 3;
        // The fault is noticed at the closing brace, the sixth character, once both counts have
        // been read.
        QTest::newRow("repeat counts reversed") << "a{3,1}" << 6;
        QTest::newRow("unclosed set") << "[a-" << 4;
        // The fault is placed on the a, the fifth character, where the range turns out to run
        // backwards.
        QTest::newRow("bad range") << "x[z-a]" << 5;
        QTest::newRow("trailing backslash") << "ax\\" << 4;
        QTest::newRow("nothing to repeat") << "+ax" << 1;
    }
    void anInvalidExpressionIsReportedWithItsPosition() {
        QFETCH(QString, what);
        QFETCH(int, position);
        // faultAt counts from 0 while the table and the message count from 1, hence the
        // subtraction.
        QCOMPARE(SearchPattern::faultAt(what), std::optional<qsizetype>(position - 1));
        const QString message = SearchPattern::faultMessage(what, position - 1);
        QVERIFY(message.contains(QString("at character %1").arg(position)));
        CKeltoView* view = m_run->newView(kCode);
        FindReplaceDialog* dialog = open(Cmd::EditReplace, what, true);
        QVERIFY(dialog);
        setWith(dialog, "x");
        click(dialog, "findNext");
        click(dialog, "replace");
        click(dialog, "replaceAll");
        // This is the fourth way of searching, after the three buttons. Each has to report the
        // fault itself, which makes four equal messages.
        QVERIFY(run(Cmd::EditRepeat));
        QCOMPARE(dialogs().messageTexts(), QStringList(4, message));
        QCOMPARE(view->GetText(), QString(kCode));
        QVERIFY(!view->IsModified());
        // Without "Regular expression" the same text is searched for as it stands.
        view->ReplaceSel(what);
        view->SetSel(0, 0);
        dialog->findChild<QCheckBox*>("regex")->setChecked(false);
        click(dialog, "findNext");
        QCOMPARE(view->GetSelText(), what);
        // Still the four messages from before: the plain search added none.
        QCOMPARE(dialogs().messages.size(), 4);
    }

    // The occurrences of ax are at 4 and 28. Each row starts beyond the last one in its direction,
    // so the first search has to wrap and the second stays within the text.
    void aSearchGoesRoundTheEndAndSaysSo_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("wrappedTo");
        QTest::addColumn<int>("then");
        QTest::addColumn<QString>("note");
        // From 30 nothing follows, so the search goes on from the top to 4 and then reaches 28
        // normally.
        QTest::newRow("down") << "ax" << false << true << 30 << 4 << 28
                              << FindReplace::kWrappedDown;
        // From 2 nothing precedes, so the search goes on from the bottom to 28 and then reaches 4
        // normally.
        QTest::newRow("up") << "ax" << false << false << 2 << 28 << 4 << FindReplace::kWrappedUp;
        QTest::newRow("expression, down")
            << "a[x]" << true << true << 30 << 4 << 28 << FindReplace::kWrappedDown;
        QTest::newRow("expression, up")
            << "a[x]" << true << false << 2 << 28 << 4 << FindReplace::kWrappedUp;
    }
    void aSearchGoesRoundTheEndAndSaysSo() {
        QFETCH(QString, what);
        QFETCH(bool, regex);
        QFETCH(bool, down);
        QFETCH(int, from);
        QFETCH(int, wrappedTo);
        QFETCH(int, then);
        QFETCH(QString, note);
        CKeltoView* view = m_run->newView(kCode);
        FindReplaceDialog* dialog = open(Cmd::EditFind, what, regex);
        QVERIFY(dialog);
        dialog->findChild<QRadioButton*>(down ? "down" : "up")->setChecked(true);
        view->SetSel(from, from);
        click(dialog, "findNext");
        QCOMPARE(selection(view), qMakePair(wrappedTo, 2));
        QCOMPARE(statusMessage(), note);
        // The next search that stays within the text takes the note away.
        QVERIFY(run(Cmd::EditRepeat));
        QCOMPARE(selection(view), qMakePair(then, 2));
        QVERIFY(statusMessage() != note);
        QVERIFY(dialogs().messages.isEmpty());

        // Without "Wrap around" the end of the text ends the search.
        dialog->findChild<QCheckBox*>("wrapAround")->setChecked(false);
        // Starting again from the same place makes the wrap option the only difference to the
        // search that succeeded above.
        view->SetSel(from, from);
        click(dialog, "findNext");
        QCOMPARE(dialogs().messageTexts(),
                 QStringList{QString("Cannot find the string '%1'.").arg(what)});
        // A failed search leaves the caret where it was, with nothing selected.
        QCOMPARE(selection(view), qMakePair(from, 0));
    }

    // A line far longer than any the control's own matcher could take; the found match is
    // given as (start, length), none as an empty list. Where the compiled matcher runs out of
    // stack on a line of millions of repeated groups, the interpreter may run out of time.
    void aLongLineIsSearched_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("length");
        QTest::addColumn<Matches>("found");
        QTest::addColumn<bool>("mayStop");
        // The line is built in two sizes so that both a merely long line and one of millions of
        // characters are covered.
        for (int length : {20000, 2000000}) {
            const QByteArray size = QByteArray::number(length);
            // The semicolon is at 10 and is followed by a blank and the run of a's, which makes
            // length + 2 bytes. The match must stop before the line end.
            QTest::newRow(";.* to the line end, " + size)
                << ";.*" << false << length << Matches{{10, length + 2}} << false;
            // With case ignored the match starts at the A of AX and reaches back from the end of
            // the line to its last b, the B of BX: four bytes from 4.
            QTest::newRow("a.*b, case ignored, " + size)
                << "a.*b" << false << length << Matches{{4, 4}} << false;
            // With case matched there is no lower-case b in the line, so the run of a's has to be
            // given up without a match.
            QTest::newRow("a.*b, no b after the a's, " + size)
                << "a.*b" << true << length << Matches{} << false;
            // No c occurs anywhere in the text. Only the longer line may end with the time-out
            // message instead.
            QTest::newRow("(a|b)*c, no c, " + size)
                << "(a|b)*c" << false << length << Matches{} << (length > 20000);
        }
    }
    void aLongLineIsSearched() {
        QFETCH(QString, what);
        QFETCH(bool, matchCase);
        QFETCH(int, length);
        QFETCH(Matches, found);
        QFETCH(bool, mayStop);
        CKeltoView* view = m_run->newView(kLongLineStart + QByteArray(length, 'a') + "\r\nend\r\n");
        FindReplaceDialog* dialog = open(Cmd::EditFind, what, true);
        QVERIFY(dialog);
        dialog->findChild<QCheckBox*>("matchCase")->setChecked(matchCase);
        click(dialog, "findNext");
        if (found.isEmpty()) {
            QStringList expected{QString("Cannot find the string '%1'.").arg(what)};
            // Either outcome is accepted for the rows that allow it, but no third one; the other
            // rows must give the plain message.
            if (mayStop && dialogs().messageTexts() != expected)
                expected = QStringList{"The search took too long and was stopped."};
            QCOMPARE(dialogs().messageTexts(), expected);
            // Neither a failed nor a stopped search may move the caret from the start of the text.
            QCOMPARE(selection(view), qMakePair(0, 0));
        } else {
            QVERIFY(dialogs().messages.isEmpty());
            QCOMPARE(selection(view), found.first());
        }
    }

    // Searching on from a match far to the right of a long line to one at the start of a
    // later line scrolls back far enough to show the match whole, not just its end.
    void aFoundMatchIsShownWhole() {
        CKeltoView* view = m_run->newView(QByteArray(3000, ' ') + "target\r\ntarget there\r\n");
        // Scrolling needs a laid-out window of real size, so the test waits until the view is on
        // the screen.
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        FindReplaceDialog* dialog = open(Cmd::EditFind, "target", false);
        QVERIFY(dialog);
        click(dialog, "findNext");
        QCOMPARE(selection(view), qMakePair(3000, 6));
        // Confirms that the view did scroll to the right; otherwise the second half would prove
        // nothing.
        QVERIFY(view->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) > 0);
        click(dialog, "findNext");
        // 3000 blanks, target and a line end of two bytes put the second match at 3008, the first
        // column of its line.
        QCOMPARE(selection(view), qMakePair(3008, 6));
        // Adds up the left padding and the width of each margin to get the x coordinate where text
        // begins. A match starting further left would be hidden behind the margins or cut off.
        long textLeft = view->SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT);
        for (unsigned long margin = 0;
             margin <
             static_cast<unsigned long>(view->SendScintilla(QsciScintillaBase::SCI_GETMARGINS));
             ++margin)
            textLeft += view->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, margin);
        const long start = view->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        QVERIFY(view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, start) >=
                textLeft);
    }

    // The rows with a million-fold repeat make as many replacements as the line has a's, so they
    // also show that the work stays manageable, with an expression and with plain text alike.
    void replaceAllOnALongLine_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("regex");
        for (int length : {20000, 2000000}) {
            const QByteArray size = QByteArray::number(length);
            // One match covers everything from the semicolon on; the replacement puts "; " before
            // it, hence the two semicolons.
            QTest::newRow("the comment, " + size)
                << ";.*" << length << "; \\0"
                << QByteArray("MOV AX,BX ; ; ") + QByteArray(length, 'a') << true;
            QTest::newRow("every a, " + size)
                << "a" << length << "b" << QByteArray("MOV AX,BX ; ") + QByteArray(length, 'b')
                << true;
            QTest::newRow("every a, plain text, " + size)
                << "a" << length << "b" << QByteArray("MOV AX,BX ; ") + QByteArray(length, 'b')
                << false;
        }
    }
    void replaceAllOnALongLine() {
        QFETCH(QString, what);
        QFETCH(int, length);
        QFETCH(QString, with);
        QFETCH(QByteArray, line);
        QFETCH(bool, regex);
        CKeltoView* view = m_run->newView(kLongLineStart + QByteArray(length, 'a') + "\r\nend\r\n");
        FindReplaceDialog* dialog = open(Cmd::EditReplace, what, regex);
        QVERIFY(dialog);
        // Without this the A of AX would be replaced as well in the rows that look for a.
        dialog->findChild<QCheckBox*>("matchCase")->setChecked(true);
        setWith(dialog, with);
        click(dialog, "replaceAll");
        QCOMPARE(view->content(), line + "\r\nend\r\n");
        QCOMPARE(dialogs().messages.size(), 1);
        // However many replacements were made, one undo has to bring back the whole line.
        QVERIFY(run(Cmd::EditUndo));
        QCOMPARE(view->content(), kLongLineStart + QByteArray(length, 'a') + "\r\nend\r\n");
    }

    // Replace All of plain text: the case folded as the editing control folds it (ASCII
    // letters alone, in UTF-8 and in 8-bit text), whole words as its word characters make
    // them, each whole-word test seeing the text as replaced so far on its left, a search
    // that goes on after each replacement, the caret after the last one.
    void replaceAllOfPlainText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QByteArray>("replaced");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("caret");
        const QString eAcute = QString::fromUtf8("\xc3\xa9");
        // Pattern and text differ in case in all three places. The replacements are as long as
        // what they replace, so the last one starts at 16 and leaves the caret at 19.
        QTest::newRow("case ignored")
            << QByteArray("Mov ax\r\nmov bx, MOV\r\n") << "mOv"
            << "add" << false << false << QByteArray("add ax\r\nadd bx, add\r\n") << 3 << 19;
        QTest::newRow("case matched")
            << QByteArray("Mov ax\r\nmov bx, MOV\r\n") << "mov"
            << "add" << true << false << QByteArray("Mov ax\r\nadd bx, MOV\r\n") << 1 << 11;
        // Only the small letter is replaced. Folding by the full Unicode rules would also have
        // taken the two capital ones.
        QTest::newRow("UTF-8, case ignored, ASCII letters alone folded")
            << QByteArray("\xc3\xa9\xc3\x89 \xc3\x89x") << eAcute << "e" << false << false
            << QByteArray("e\xc3\x89 \xc3\x89x") << 1 << 1;
        // The Kelvin sign folds to k in Unicode but not here. It keeps its three bytes between the
        // two replacements, so the caret ends at 1 + 3 + 1 = 5.
        QTest::newRow("UTF-8, case ignored, no Kelvin sign for k")
            << QByteArray("K\xe2\x84\xaak") << "k"
            << "x" << false << false << QByteArray("x\xe2\x84\xaax") << 2 << 5;
        // The accented letter takes two bytes and the blank one, so the replacement stands at 3
        // and the caret at 4; counting characters would give 3.
        QTest::newRow("UTF-8, positions in bytes")
            << QByteArray("\xc3\xa9 mov \xc3\xa9") << "MOV"
            << "x" << false << false << QByteArray("\xc3\xa9 x \xc3\xa9") << 1 << 4;
        QTest::newRow("8-bit, case ignored, ASCII letters alone folded")
            << QByteArray("\xe9 A \xc9 a\xff") << eAcute << "e" << false << false
            << QByteArray("e A \xc9 a\xff") << 1 << 1;
        // In this text each accented letter is one byte, so the matches are at 2 and 6 and the
        // caret ends at 7.
        QTest::newRow("8-bit, case ignored, ASCII letters")
            << QByteArray("\xe9 A \xc9 a\xff") << "a"
            << "b" << false << false << QByteArray("\xe9 b \xc9 b\xff") << 2 << 7;
        QTest::newRow("whole words between spaces")
            << QByteArray("a a") << "a"
            << "x" << true << true << QByteArray("x x") << 2 << 3;
        QTest::newRow("whole words between punctuation")
            << QByteArray("a-a") << "a"
            << "x" << true << true << QByteArray("x-x") << 2 << 3;
        // The a's inside aa are no whole words. With an empty replacement the caret stays where
        // the removed word began, at 3.
        QTest::newRow("whole word removed after a longer word")
            << QByteArray("aa a") << "a"
            << "" << true << true << QByteArray("aa ") << 1 << 3;
        // The underscore counts as a word character, so only the a standing alone qualifies.
        QTest::newRow("whole word with the word characters")
            << QByteArray("_a a_ a") << "a"
            << "x" << true << true << QByteArray("_a a_ x") << 1 << 7;
        // After the first replacement the text reads xa-a-a-, where the next a follows an x and no
        // longer starts a word. The one after it does, and the last is joined again, so two of
        // four are replaced.
        QTest::newRow("whole word joined to the next match by the replacement")
            << QByteArray("a-a-a-a-") << "a-"
            << "x" << true << true << QByteArray("xa-xa-") << 2 << 4;
        // The same with a longer replacement: the text grows to xyza-a-, the second match is
        // passed over and the third replaced, ending at 8.
        QTest::newRow("whole word joined to the next match by a longer replacement")
            << QByteArray("a-a-a-") << "a-"
            << "xyz" << true << true << QByteArray("xyza-xyz") << 2 << 8;
        // With nothing put in, each following match moves to the start of the text and remains a
        // whole word, so all three go.
        QTest::newRow("whole word, the replacement no word")
            << QByteArray("a-a-a-") << "a-"
            << "" << true << true << QByteArray("") << 3 << 0;
        // The search goes on behind each replacement. If it looked inside, it would find new a's
        // for ever; instead three become six.
        QTest::newRow("replacement holding the pattern")
            << QByteArray("aaa") << "a"
            << "aa" << true << false << QByteArray("aaaaaa") << 3 << 6;
        QTest::newRow("replacement holding the pattern, case ignored")
            << QByteArray("aAa") << "a"
            << "Aa" << false << false << QByteArray("AaAaAa") << 3 << 6;
        // The match takes in the two-byte line end, so lines are joined and the second replacement
        // ends at 6 in the shortened text.
        QTest::newRow("across a line end")
            << QByteArray("ab\r\ncd ab\r\ncd\r\n") << "b\r\nc"
            << "-" << true << false << QByteArray("a-d a-d\r\n") << 2 << 6;
        QTest::newRow("across a carriage return")
            << QByteArray("ab\rcd\r") << "b\rc"
            << "X" << true << false << QByteArray("aXd\r") << 1 << 2;
        // The caret counts the line ends that were put in: four bytes, a blank and b, a line end
        // of two, and four bytes again make 12.
        QTest::newRow("replacement with line ends")
            << QByteArray("a b\r\na") << "a"
            << "1\r\n2" << true << false << QByteArray("1\r\n2 b\r\n1\r\n2") << 2 << 12;
        // The growth of earlier replacements has to be carried along: the first line becomes 13
        // bytes long, and the last eax ends at 25.
        QTest::newRow("several lines, text between")
            << QByteArray("mov ax, bx\r\nadd ax, ax\r\n") << "ax"
            << "eax" << true << true << QByteArray("mov eax, bx\r\nadd eax, eax\r\n") << 3 << 25;
    }
    void replaceAllOfPlainText() {
        QFETCH(QByteArray, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QByteArray, replaced);
        QFETCH(int, count);
        QFETCH(int, caret);
        CKeltoView* view = m_run->newView(text);
        FindReplaceDialog* dialog = open(Cmd::EditReplace, what, false);
        QVERIFY(dialog);
        // Makes sure that the pattern reaches the search unchanged by the line edit, above all in
        // the rows whose pattern contains line ends.
        QCOMPARE(dialog->request().what, what);
        dialog->findChild<QCheckBox*>("matchCase")->setChecked(matchCase);
        dialog->findChild<QCheckBox*>("wholeWord")->setChecked(wholeWord);
        setWith(dialog, with);
        click(dialog, "replaceAll");
        QCOMPARE(view->content(), replaced);
        QCOMPARE(dialogs().messageTexts(),
                 QStringList{count == 1 ? QString("1 occurrence was replaced.")
                                        : QString("%1 occurrences were replaced.").arg(count)});
        // Anchor and caret at the same place mean that nothing is left selected after the last
        // replacement.
        QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), long(caret));
        QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(caret));
        QVERIFY(run(Cmd::EditUndo));
        QCOMPARE(view->content(), text);
        QVERIFY(!view->IsModified());
    }

    // A pattern that backtracks without end is stopped with a message, searching on or
    // replacing all, and leaves the text alone. A line of a's alone is no such case:
    // PCRE2 sees at once that the b it needs is missing.
    void aBacktrackingPatternIsStopped_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("30 a's") << 30;
        QTest::newRow("100 a's") << 100;
        QTest::newRow("20000 a's") << 20000;
    }
    void aBacktrackingPatternIsStopped() {
        QFETCH(int, count);
        // The exclamation mark keeps the b from following the a's, while its presence rules out
        // the early way out for a missing b. The matcher therefore has to try the ways of dividing
        // the a's among the nested repeats.
        const QByteArray text = "mov ax, bx\r\n" + QByteArray(count, 'a') + "!b\r\n";
        CKeltoView* view = m_run->newView(text);
        FindReplaceDialog* dialog = open(Cmd::EditReplace, "(a*)*b", true);
        QVERIFY(dialog);
        dialog->findChild<QCheckBox*>("matchCase")->setChecked(true);
        setWith(dialog, "x");
        // The b of the first line is found; going on from it stops in the second.
        click(dialog, "findNext");
        // The group may match nothing, so the b of bx at 8 is a match of length 1.
        QCOMPARE(selection(view), qMakePair(8, 1));
        QVERIFY(dialogs().messages.isEmpty());
        QVERIFY(run(Cmd::EditRepeat));
        // A stopped search leaves the earlier match selected.
        QCOMPARE(selection(view), qMakePair(8, 1));
        // Replace All takes back what it replaced before it was stopped.
        click(dialog, "replaceAll");
        QCOMPARE(dialogs().messageTexts(),
                 QStringList(2, "The search took too long and was stopped."));
        QCOMPARE(view->content(), text);
        QVERIFY(!view->IsModified());
    }

    // Positions are the control's bytes: characters of several bytes in UTF-8 text and bytes
    // above 127 in 8-bit text come before the match and inside its groups.
    void matchesAreFoundAndReplacedInEitherEncoding_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QByteArray>("replaced");
        // The characters before mov take two, three and four bytes, so an offset counted in
        // characters would select the wrong text. Group 2 holds another two-byte letter.
        QTest::newRow("UTF-8") << QByteArray(
                                      "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 mov \xc3\xa9x, bx")
                               << "m(.)v (\\S+),"
                               << "\\2 \\1" << QString::fromUtf8("mov \xc3\xa9x,")
                               << QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \xc3\xa9x o bx");
        // These bytes are not valid UTF-8 and stand for one character each; the accented letter in
        // the replacement has to be written back as the single byte e9.
        QTest::newRow("8-bit") << QByteArray("\xe9\xff\x80 mov \xe9x, bx") << "m(.)v (\\S+),"
                               << "\\2 \\1" << QString::fromLatin1("mov \xe9x,")
                               << QByteArray("\xe9\xff\x80 \xe9x o bx");
    }
    void matchesAreFoundAndReplacedInEitherEncoding() {
        QFETCH(QByteArray, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(QString, selected);
        QFETCH(QByteArray, replaced);
        CKeltoView* view = m_run->newView(text);
        FindReplaceDialog* dialog = open(Cmd::EditReplace, what, true);
        QVERIFY(dialog);
        setWith(dialog, with);
        click(dialog, "findNext");
        QCOMPARE(view->GetSelText(), selected);
        click(dialog, "replace");
        QCOMPARE(view->content(), replaced);
        // Having replaced the only match, Replace looks for another and reports that there is
        // none.
        QCOMPARE(dialogs().messageTexts(),
                 QStringList{QString("Cannot find the string '%1'.").arg(what)});
    }

    // With one occurrence, going round leads back to the same place. This counts as found and is
    // noted in the status bar, whereas a pattern without any occurrence has to end with the
    // message and not circle on.
    void aSingleMatchIsFoundAgainAfterGoingRound() {
        CKeltoView* view = m_run->newView(kCode);
        FindReplaceDialog* dialog = open(Cmd::EditFind, "cx", false);
        QVERIFY(dialog);
        click(dialog, "findNext");
        QCOMPARE(selection(view), qMakePair(16, 2));
        QVERIFY(run(Cmd::EditRepeat));
        QCOMPARE(selection(view), qMakePair(16, 2));
        QCOMPARE(statusMessage(), QString(FindReplace::kWrappedDown));
        dialog->findChild<QLineEdit*>("findWhat")->setText("dx");
        click(dialog, "findNext");
        QCOMPARE(dialogs().messageTexts(), QStringList{"Cannot find the string 'dx'."});
    }
};

VKELTO_TEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"

/*
 * Drives the source view inside a running program, much as a user or other code would: through
 * routed commands, key events, the clipboard, drops and the find, replace and print dialogs. What
 * comes out is read from the view's text and selection, from command states, from the status bar
 * panes and from the editing control's own messages. The static helpers reach the program through
 * TestSupport::currentApp(), so a test creates its StartedApp before it calls them, and writes any
 * profile value before that. Panes and toolbar buttons change at a later refresh, which is why
 * they are mostly waited for, while the view itself is compared at once.
 */
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/EditorAccessible.h"
#include "editor/FindReplace.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"

// The source view: its set-up from the profile, word wrap, plain-text paste, the caret and
// modified flag it publishes for the status bar, colouring, and the editing-control
// operations other code speaks to it through.
class TestView : public QObject {
    Q_OBJECT

    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    // Goes through the program's router, so a test takes the route of a command and not a direct
    // call to the view.
    static bool run(int command) { return app().router().execute(command); }
    // Some tests call this and drop the answer: asking for a command's state is what brings the
    // published caret up to date before they read it.
    static CommandRouter::State state(int command) { return app().router().state(command); }
    // Null when the command is not carried out, so callers verify the result first. The view
    // returned is the one active after File > New, which later commands act on.
    static CKeltoView* newView() {
        if (!run(Cmd::FileNew))
            return nullptr;
        return app().documents().activeView();
    }
    static QString pane(int id) { return app().mainFrame()->statusPane(id)->text(); }

    // The last line ends in a line break too, so the text has one empty line more than the count:
    // numberedLines(500) makes 501 lines.
    static QString numberedLines(int count) {
        QString text;
        for (int i = 1; i <= count; ++i)
            text += QString("line %1\r\n").arg(i);
        return text;
    }

    // Makes the frame the active window with the view focused, as a user's click would.
    static bool focus(CKeltoView* view) {
        CMainFrame* frame = app().mainFrame();
        frame->activateWindow();
        // The window has to be active first: QApplication::focusWidget() does not report a widget
        // of an inactive window, and the wait below would run out.
        if (!QTest::qWaitForWindowActive(frame))
            return false;
        view->setFocus();
        return QTest::qWaitFor([view] { return QApplication::focusWidget() == view; });
    }

private slots:
    // Runs before each data row as well, so a setting written by one row cannot reach the next.
    void init() { TestSupport::clearProfile(); }
    void cleanup() { QApplication::clipboard()->clear(); }

    void tabStopsFollowTheProfile_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("width");
        // A stored value of 0 means that nothing is written, which leaves the view to its default
        // of 4.
        QTest::newRow("absent") << 0 << 4;
        QTest::newRow("8") << 8 << 8;
        QTest::newRow("2") << 2 << 2;
    }
    void tabStopsFollowTheProfile() {
        QFETCH(int, stored);
        QFETCH(int, width);
        // Written before the program starts, so that the value is there when the view is set up.
        if (stored != 0)
            ProfileKeys::tabstops.write(stored);
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view);
        view->ReplaceSel("\tmov\r\n\t\tint");
        QCOMPARE(view->TabWidth(), width);
        // Character 1 is just after the first tab, so its column is the width of one stop.
        // positionOf turns a character index into the position the control's messages take.
        const long afterTab = view->positionOf(1);
        QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, afterTab), long(width));
        // A new line keeps the same stops.
        const long afterTwoTabs = view->positionOf(view->LineIndex(1) + 2);
        // The first line takes 6 characters with its line break, so this is character 8, behind
        // both tabs: column 16 when 8 is stored.
        QCOMPARE(view->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, afterTwoTabs),
                 long(2 * width));
    }

    void setUpNeverMarksTheDocumentModified() {
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view);
        QVERIFY(!view->IsModified());
        // Only this pane is waited for; the caret pane is expected to have been filled by the time
        // it shows its text.
        QTRY_COMPARE(pane(Cmd::ModifiedPane), QString("UNM"));
        QCOMPARE(pane(Cmd::CaretPane), QString("Line 1, Col 1"));
        QVERIFY(!state(Cmd::EditUndo).enabled);
    }

    void wordWrapBelongsToEachViewAndStartsOff() {
        TestSupport::StartedApp started;
        CKeltoView* first = newView();
        QVERIFY(first);
        QVERIFY(!state(Cmd::WordWrap).checked);
        QVERIFY(run(Cmd::WordWrap));
        QVERIFY(state(Cmd::WordWrap).checked);
        QCOMPARE(first->SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE),
                 long(QsciScintillaBase::SC_WRAP_WORD));
        CKeltoView* second = newView();
        QVERIFY(second && second != first);
        QVERIFY(!second->wordWrap());
        QVERIFY(!state(Cmd::WordWrap).checked);
        QCOMPARE(second->SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE),
                 long(QsciScintillaBase::SC_WRAP_NONE));
        // The second view is the active one now, so this looks at the first view directly. The
        // commands that follow switch the second view on and off again.
        QVERIFY(first->wordWrap());
        QVERIFY(run(Cmd::WordWrap));
        QVERIFY(second->wordWrap());
        QVERIFY(run(Cmd::WordWrap));
        QVERIFY(!second->wordWrap());
    }

    void wordWrapMenuItemShowsTheViewsState() {
        TestSupport::StartedApp started;
        QVERIFY(newView());
        QAction* item = app().mainFrame()->action(Cmd::WordWrap);
        QMenu* viewMenu = nullptr;
        // The menu is found by the action it holds, so its caption and its place in the menu bar
        // do not matter.
        for (QAction* top : app().mainFrame()->menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(item))
                viewMenu = top->menu();
        QVERIFY(viewMenu);
        // Emits the signal without popping the menu up. It is sent again after the command, so the
        // check mark is read as a user opening the menu would see it.
        QMetaObject::invokeMethod(viewMenu, "aboutToShow");
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        QVERIFY(run(Cmd::WordWrap));
        QMetaObject::invokeMethod(viewMenu, "aboutToShow");
        QVERIFY(item->isChecked());
    }

    void pastePutsInOnlyThePlainText() {
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view && focus(view));
        view->ReplaceSel("mov ax, bx");
        // Characters 4 and 5 are "ax"; the end of a selection is not part of it.
        view->SetSel(4, 6);
        // The clipboard takes ownership of the data, so it is not deleted here.
        auto* data = new QMimeData;
        data->setHtml("<b style='color:red'>cx</b>");
        data->setText("cx");
        QApplication::clipboard()->setMimeData(data);
        QVERIFY(state(Cmd::EditPaste).enabled);
        QVERIFY(run(Cmd::EditPaste));
        QCOMPARE(view->GetText(), QString("mov cx, bx"));
        // 0 is the colour of text that was given none: the red of the HTML form must not come
        // along with the paste.
        QCOMPARE(view->CharColor(4), 0u);
    }

    void pasteIsEnabledOnlyWithTextForAFocusedWritableView_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("enabled");
        // The one row where paste is possible. Each row after it changes a single condition, so a
        // failure points at that condition.
        QTest::newRow("text") << "text" << true << false << true;
        QTest::newRow("picture only") << "image" << true << false << false;
        QTest::newRow("empty clipboard") << "" << true << false << false;
        QTest::newRow("focus elsewhere") << "text" << false << false << false;
        QTest::newRow("read-only view") << "text" << true << true << false;
    }
    void pasteIsEnabledOnlyWithTextForAFocusedWritableView() {
        QFETCH(QString, clipboard);
        QFETCH(bool, focused);
        QFETCH(bool, readOnly);
        QFETCH(bool, enabled);
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        // The view gets the focus in all rows, and the row that wants it elsewhere takes it away
        // below. Otherwise that row could pass because the window never became active.
        QVERIFY(view && focus(view));
        if (clipboard == "text")
            QApplication::clipboard()->setText("nop");
        else if (clipboard == "image") {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::red);
            QApplication::clipboard()->setImage(picture);
        } else
            QApplication::clipboard()->clear();
        if (!focused) {
            view->clearFocus();
            QTRY_VERIFY(QApplication::focusWidget() != view);
        }
        view->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, readOnly ? 1L : 0L);
        // The state is worked out when asked for, so no refresh is needed before this comparison.
        QCOMPARE(state(Cmd::EditPaste).enabled, enabled);
        // The toolbar button follows at the next idle refresh.
        app().router().scheduleRefresh();
        QTRY_COMPARE(app().mainFrame()->action(Cmd::EditPaste)->isEnabled(), enabled);
    }

    void caretIsPublishedOnlyWithAnEmptySelection() {
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view);
        view->ReplaceSel("first\r\n\tsecond line\r\nthird");
        view->SetSel(view->LineIndex(1) + 4, view->LineIndex(1) + 4);
        state(Cmd::EditCopy);
        QCOMPARE(app().state().caretLine, 2);
        QCOMPARE(app().state().caretColumn, 5);
        // A selection from character 22 back to 0. It is not empty, so the place published before
        // has to stay.
        view->SetSel(view->LineIndex(2) + 1, view->LineIndex(0));
        state(Cmd::EditCopy);
        QCOMPARE(app().state().caretLine, 2);
        QCOMPARE(app().state().caretColumn, 5);
        QTRY_COMPARE(pane(Cmd::CaretPane), QString("Line 2, Col 5"));
    }

    void caretPaneChangesFormAtLineThousand_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "Line 1, Col 3";
        // 999 and 1000 are the two sides of the change from "Line" to "Ln".
        QTest::newRow("999") << 999 << "Line 999, Col 3";
        QTest::newRow("1000") << 1000 << "Ln 1000, Col 3";
        QTest::newRow("1200") << 1200 << "Ln 1200, Col 3";
    }
    void caretPaneChangesFormAtLineThousand() {
        QFETCH(int, line);
        QFETCH(QString, text);
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view);
        view->ReplaceSel(numberedLines(1300));
        // The row's line counts from 1 and LineIndex from 0. Two characters into the line is
        // column 3.
        view->SetSel(view->LineIndex(line - 1) + 2, view->LineIndex(line - 1) + 2);
        app().router().scheduleRefresh();
        QTRY_COMPARE(pane(Cmd::CaretPane), text);
    }

    void modifiedPaneFollowsTheActiveDocument() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        CKeltoView* view = newView();
        QVERIFY(view && focus(view));
        QTRY_COMPARE(pane(Cmd::ModifiedPane), QString("UNM"));
        QTest::keyClicks(view, "nop");
        QCOMPARE(view->GetText(), QString("nop"));
        QTRY_COMPARE(pane(Cmd::ModifiedPane), QString("MOD"));
        QTRY_COMPARE(pane(Cmd::CaretPane), QString("Line 1, Col 4"));
        // A single undo has to take back the three typed characters together, since the pane is
        // then expected to show the document as unmodified.
        QVERIFY(run(Cmd::EditUndo));
        QTRY_COMPARE(pane(Cmd::ModifiedPane), QString("UNM"));
        // Typed again so that the document is modified when it closes: the question about saving
        // then uses up the answer given below, and the panes have values that differ from those of
        // a new document.
        QTest::keyClicks(view, "int");
        QTRY_COMPARE(pane(Cmd::ModifiedPane), QString("MOD"));
        // After the last window closes the panes keep the last values shown.
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::FileClose));
        QVERIFY(app().documents().documents().isEmpty());
        app().router().scheduleRefresh();
        // Waits for a refresh that really happens. Without it the comparisons below would pass
        // simply because the panes had not been touched yet.
        QSignalSpy refreshed(&app().router(), &CommandRouter::refreshRequested);
        QVERIFY(refreshed.wait());
        QCOMPARE(pane(Cmd::ModifiedPane), QString("MOD"));
        QCOMPARE(pane(Cmd::CaretPane), QString("Line 1, Col 4"));
    }

    void colouringNeverMarksModifiedNorEntersUndo() {
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view);
        // Put in without an undo step, and the modified flag is cleared next, so that the checks
        // further down can only be failed by the colouring.
        view->ReplaceSel("mov ax, bx", false);
        view->SetModified(false);
        view->SetSel(0, 3);
        view->SetSelectionColor(0x000000FF);
        view->SetSel(4, 6);
        view->SetSelectionColor(0x00FF8000);
        QCOMPARE(view->CharColor(0), 0x000000FFu);
        QCOMPARE(view->CharColor(2), 0x000000FFu);
        // The first selection covers characters 0 to 2 and the second 4 and 5, so the space
        // between them keeps no colour.
        QCOMPARE(view->CharColor(3), 0u);
        QCOMPARE(view->CharColor(5), 0x00FF8000u);
        QVERIFY(!view->IsModified());
        QVERIFY(!state(Cmd::EditUndo).enabled);
        // An edit after colouring undoes alone and keeps the colours.
        view->SetSel(-1, -1);
        view->ReplaceSel(" ; x");
        QVERIFY(run(Cmd::EditUndo));
        QCOMPARE(view->GetText(), QString("mov ax, bx"));
        QCOMPARE(view->CharColor(0), 0x000000FFu);
        QVERIFY(!view->IsModified());
        // Black takes the colour away.
        view->SetSel(0, 10);
        // 0 serves both as black and as the answer for text without a colour, so the two cannot be
        // told apart through CharColor.
        view->SetSelectionColor(0);
        QCOMPARE(view->CharColor(5), 0u);
    }

    void scrollOneLineLeavesTheCaret() {
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view);
        view->ReplaceSel(numberedLines(500));
        view->SetSel(view->LineIndex(100), view->LineIndex(100));
        view->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 90L);
        QVERIFY(run(Cmd::ScrollLineDown));
        QCOMPARE(view->GetFirstVisibleLine(), 91);
        QVERIFY(run(Cmd::ScrollLineUp));
        QVERIFY(run(Cmd::ScrollLineUp));
        QCOMPARE(view->GetFirstVisibleLine(), 89);
        QCOMPARE(view->LineFromChar(-1), 100);
    }

    // Lines from 0, -1 for the caret's line, -1 as a selection end for the end of the text,
    // positions as characters, in 8-bit and in UTF-8 text alike.
    void editingOperationsCountCharacters_data() {
        // Both texts have 16 characters and the same line starts, 0, 4, 11 and 13, so one set of
        // numbers serves both. The second takes 19 bytes, which shows up any count made in bytes.
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("8-bit") << QByteArray("ab\r\nc\xE9\xE9 d\r\n\r\nend");
        QTest::newRow("utf-8") << QByteArray("ab\r\nc\xC3\xA9\xE2\x82\xAC d\r\n\r\nend");
    }
    void editingOperationsCountCharacters() {
        QFETCH(QByteArray, file);
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view);
        view->setContent(file);
        const QString second = view->isUtf8() ? QString::fromUtf8("c\u00E9\u20AC d")
                                              : QString::fromLatin1("c\xE9\xE9 d");
        QCOMPARE(view->GetLineCount(), 4);
        QCOMPARE(view->GetTextLength(), 16);
        QCOMPARE(view->LineIndex(1), 4);
        QCOMPARE(view->LineIndex(3), 13);
        QCOMPARE(view->LineLength(1), 5);
        QCOMPARE(view->LineLength(2), 0);
        // The line comes with its line break, which LineLength leaves out. The second argument
        // limits the characters returned, so 3 cuts the line short.
        QCOMPARE(view->GetLine(1, 100), second + "\r\n");
        QCOMPARE(view->GetLine(1, 3), second.left(3));
        QCOMPARE(view->GetLine(3, 100), QString("end"));
        view->SetSel(7, 7);
        QCOMPARE(view->LineFromChar(-1), 1);
        QCOMPARE(view->LineIndex(-1), 4);
        QCOMPARE(view->LineLength(-1), 5);
        QCOMPARE(view->LineFromChar(13), 3);
        view->SetSel(5, -1);
        int start = 0;
        int end = 0;
        view->GetSel(start, end);
        QCOMPARE(start, 5);
        QCOMPARE(end, 16);
        // The two characters beyond ASCII. In the UTF-8 row they take five bytes, and still a
        // range of 2 has to select exactly them.
        view->SetSel(5, 7);
        QCOMPARE(view->GetSelText(), second.mid(1, 2));
        // Three characters take the place of two, and the caret ends behind them at 5 + 3 = 8. The
        // false argument leaves no undo step, while the call without it further down does.
        view->ReplaceSel("xyz", false);
        view->GetSel(start, end);
        QCOMPARE(start, 8);
        QCOMPARE(end, 8);
        QCOMPARE(view->GetLine(1, 100), "cxyz d\r\n");
        QVERIFY(!state(Cmd::EditUndo).enabled);
        view->ReplaceSel("!");
        QVERIFY(state(Cmd::EditUndo).enabled);
    }

    void findNextSelectsTheNextMatch_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("found");
        // Text: "mov AX, ax ; max\r\nMOV ax, 1"
        QTest::newRow("any case, down") << "ax"
                                        << "" << 0 << QList<int>({4, 8, 14, 22});
        QTest::newRow("match case") << "AX"
                                    << "case" << 0 << QList<int>({4});
        // Passes over 14, the "ax" inside "max", which the first row finds.
        QTest::newRow("whole word") << "ax"
                                    << "word" << 0 << QList<int>({4, 8, 22});
        // 27 is the end of the text. Matches come in the order they are met going up, so 18 stands
        // before 0.
        QTest::newRow("up from the end") << "mov"
                                         << "up" << 27 << QList<int>({18, 0});
        QTest::newRow("none") << "bx"
                              << "" << 0 << QList<int>();
    }
    void findNextSelectsTheNextMatch() {
        QFETCH(QString, what);
        QFETCH(QString, options);
        QFETCH(int, start);
        QFETCH(QList<int>, found);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        CKeltoView* view = newView();
        QVERIFY(view);
        view->ReplaceSel("mov AX, ax ; max\r\nMOV ax, 1");
        view->SetSel(start, start);
        // There is nothing to repeat before a first search.
        QVERIFY(!state(Cmd::EditRepeat).enabled);
        QVERIFY(run(Cmd::EditFind));
        FindReplaceDialog* dialog = app().documents().findReplace().dialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->findChild<QLineEdit*>("findWhat")->setText(what);
        dialog->findChild<QCheckBox*>("matchCase")->setChecked(options == "case");
        dialog->findChild<QCheckBox*>("wholeWord")->setChecked(options == "word");
        dialog->findChild<QRadioButton*>(options == "up" ? "up" : "down")->setChecked(true);
        // Without wrapping the search runs out and shows its message, and that message is what
        // ends the loop below.
        dialog->findChild<QCheckBox*>("wrapAround")->setChecked(false);
        QList<int> seen;
        dialog->findChild<QPushButton*>("findNext")->click();
        // No row expects more than four matches, so the limit of 6 only stops a search that never
        // reports its end. With no match at all the first click already brings the message, and
        // the list stays empty.
        for (int i = 0; i < 6 && dialogs.messages.isEmpty(); ++i) {
            int from = 0;
            int to = 0;
            view->GetSel(from, to);
            seen << from;
            QCOMPARE(to - from, int(what.size()));
            QVERIFY(run(Cmd::EditRepeat));
        }
        QCOMPARE(seen, found);
        QCOMPARE(dialogs.messageTexts(),
                 QStringList({QString("Cannot find the string '%1'.").arg(what)}));
    }

    void replaceAllIsOneUndoStep() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        CKeltoView* view = newView();
        QVERIFY(view);
        view->ReplaceSel("mov ax, bx\r\nadd ax, ax", false);
        // Filling the view must not count as a change, so that IsModified below speaks for the
        // replacement alone.
        view->SetModified(false);
        QVERIFY(run(Cmd::EditReplace));
        FindReplaceDialog* dialog = app().documents().findReplace().dialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->findChild<QLineEdit*>("findWhat")->setText("ax");
        dialog->findChild<QLineEdit*>("replaceWith")->setText("eax");
        dialog->findChild<QPushButton*>("replaceAll")->click();
        // The new text contains the text looked for. Each "eax" put in must be passed over, or the
        // search would find the "ax" inside it again.
        QCOMPARE(view->GetText(), QString("mov eax, bx\r\nadd eax, eax"));
        QVERIFY(view->IsModified());
        QVERIFY(run(Cmd::EditUndo));
        QCOMPARE(view->GetText(), QString("mov ax, bx\r\nadd ax, ax"));
        // Replace changes the match that is selected, then selects the next one.
        view->SetSel(0, 0);
        // Nothing is selected yet, so the first click only selects the "ax" at 4. The second
        // changes it and goes on to the one at 17.
        dialog->findChild<QPushButton*>("replace")->click();
        dialog->findChild<QPushButton*>("replace")->click();
        QCOMPARE(view->GetText(), QString("mov eax, bx\r\nadd ax, ax"));
        QCOMPARE(view->GetSelText(), QString("ax"));
        // One message in all: the two clicks on Replace show none.
        QCOMPARE(dialogs.messageTexts(), QStringList{"3 occurrences were replaced."});
    }

    void printingUsesHalfInchMarginsAndThePrintersDialogs() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        CKeltoView* view = newView();
        QVERIFY(view);
        view->ReplaceSel(numberedLines(80));
        const QMarginsF margins = view->printMargins();
        // In millimetres: half an inch is 12.7.
        QCOMPARE(margins, QMarginsF(12.7, 12.7, 12.7, 12.7));
        QPrinter& printer = app().documents().printer();
        // Printing goes to a PDF file, so whether something was printed can be told from the file
        // alone.
        printer.setOutputFileName(dir.filePath("out.pdf"));
        dialogs.acceptPrinting(false);
        QVERIFY(run(Cmd::Print));
        // The refused print dialog must leave no file behind; the accepted one below writes it.
        QVERIFY(!QFile::exists(dir.filePath("out.pdf")));
        dialogs.acceptPrinting(true);
        QVERIFY(run(Cmd::Print));
        QVERIFY(QFileInfo(dir.filePath("out.pdf")).size() > 0);
        const QMarginsF used = printer.pageLayout().margins(QPageLayout::Millimeter);
        // The margins may be converted between units on their way through the printer, so a tenth
        // of a millimetre is allowed.
        QVERIFY(qAbs(used.left() - 12.7) < 0.1 && qAbs(used.top() - 12.7) < 0.1);
        QVERIFY(run(Cmd::PrintPreview));
        QCOMPARE(dialogs.previews, 1);
        dialogs.acceptPrinting(false);
        QVERIFY(run(Cmd::PrintSetup));
        // An answer left over would mean that one of the print dialogs was never asked for.
        QVERIFY(dialogs.allAnswersUsed());
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // What keeps a key at the end of a large text cheap, with a screen reader or without: the
    // control never reports text insertions and deletions after they are made (it would
    // count characters from the start of the text for them), and the editor's accessible is
    // the program's own, whose text interface works from the line asked about.
    void editorReportsNoMadeChangesAndHasItsOwnAccessible() {
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        // The cast tells the program's own accessible from a general one that Qt could supply for
        // the widget.
        QVERIFY(dynamic_cast<EditorAccessible*>(accessible));
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->textInterface());
        const long mask = view->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
        // Only these bits have to be off. The mask as a whole is not compared, since the control
        // may report other changes.
        QCOMPARE(mask &
                     (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
                      QsciScintillaBase::SC_PERFORMED_USER | QsciScintillaBase::SC_PERFORMED_UNDO |
                      QsciScintillaBase::SC_PERFORMED_REDO),
                 0L);
    }

    void typedTextLandsAtTheEndOfALargeText() {
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view && focus(view));
        view->setContent(numberedLines(20000).toLatin1());
        view->SetSel(-1, -1);
        QTest::keyClick(view, Qt::Key_X);
        QVERIFY(view->GetText().endsWith("line 20000\r\nx"));
        QVERIFY(view->IsModified());
    }

    // A character beyond the first 256 is never silently lost in 8-bit text: where the bytes
    // there read as UTF-8 (the one byte that did not is gone) the text becomes UTF-8 and keeps
    // it; otherwise it goes in as "?" and the status bar says so.
    void charactersAn8BitTextCannotHold_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("latin1Left");
        for (const char* how : {"typed", "pasted", "dropped"}) {
            QTest::addRow("%s into Latin-1 text", how) << QString(how) << true;
            QTest::addRow("%s into text that reads as UTF-8", how) << QString(how) << false;
        }
    }
    void charactersAn8BitTextCannotHold() {
        QFETCH(QString, how);
        QFETCH(bool, latin1Left);
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view && focus(view));
        // The byte E9 followed by a quote is not valid UTF-8, so the view takes the text as 8-bit.
        view->setContent("db '\xE9'\r\n");
        QVERIFY(!view->isUtf8());
        if (!latin1Left) {
            // Removes the one accented character. What is left is plain ASCII, which reads as
            // UTF-8 just as well.
            view->SetSel(4, 5);
            view->ReplaceSel("");
        }
        // The index of the closing quote, 5 in "db '", the accented character and "'", and 4 once
        // that character is gone. The caret goes between the quotes.
        const int quote = latin1Left ? 5 : 4;
        view->SetSel(quote, quote);
        const QString euro = QString::fromUtf8("\u20AC");
        if (how == "typed") {
            // The character travels as the text of the event, so no key for it has to exist.
            QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, euro, Qt::NoModifier);
        } else if (how == "pasted") {
            QApplication::clipboard()->setText(euro);
            QVERIFY(run(Cmd::EditPaste));
        } else {
            // May live on the stack: the events only point to it, and sendEvent returns after they
            // have been handled.
            QMimeData data;
            data.setText(euro);
            // The view's top left corner in the viewport's coordinates, which is what events sent
            // to the viewport have to carry.
            const QPoint at = view->viewport()->mapFromGlobal(view->mapToGlobal(QPoint()));
            const QPointF point(at.x() + 1, at.y() + 1);
            QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(view->viewport(), &enter);
            QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(view->viewport(), &drop);
        }
        const QString message = app().mainFrame()->statusBar()->currentMessage();
        if (latin1Left) {
            // Searched for anywhere in the text, since a drop need not land at the caret set
            // above.
            QVERIFY(view->content().contains("\xE9"));
            QVERIFY(view->content().contains('?'));
            QCOMPARE(message, QString(CKeltoView::kReplacedCharactersMessage));
        } else {
            QVERIFY(view->isUtf8());
            QVERIFY(view->content().contains("\xE2\x82\xAC"));
            // Seven characters were left, the line break included, and the new one makes eight
            // although it takes three bytes.
            QCOMPARE(view->GetTextLength(), 8);
            QVERIFY(message != CKeltoView::kReplacedCharactersMessage);
        }
    }

    // A chord with Ctrl or Alt that no command takes types nothing; plain and shifted keys
    // still type, and the control's own Ctrl keys still act.
    void unboundChordsTypeNothing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << ctrl << "1"
                                << "ab cd";
        QTest::newRow("Ctrl+;") << int(Qt::Key_Semicolon) << ctrl << ";"
                                << "ab cd";
        QTest::newRow("Ctrl+.") << int(Qt::Key_Period) << ctrl << "."
                                << "ab cd";
        // Shift is part of this chord, as on keyboards where the plus sign needs it; Ctrl still
        // has to keep it from typing.
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << (ctrl | int(Qt::ShiftModifier)) << "+"
                                << "ab cd";
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << "="
                                << "ab cd";
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << "-"
                                << "ab cd";
        QTest::newRow("Alt+1") << int(Qt::Key_1) << alt << "1"
                               << "ab cd";
        QTest::newRow("Alt+q") << int(Qt::Key_Q) << alt << "q"
                               << "ab cd";
        // The caret stands at 3, in front of "cd", so a key that does type shows up there.
        QTest::newRow("plain 1") << int(Qt::Key_1) << 0 << "1"
                                 << "ab 1cd";
        QTest::newRow("Shift+;") << int(Qt::Key_Colon) << int(Qt::ShiftModifier) << ":"
                                 << "ab :cd";
        // The control's own command key: deletes the word after the caret.
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << ctrl << ""
                                     << "ab ";
    }
    void unboundChordsTypeNothing() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TestSupport::StartedApp started;
        CKeltoView* view = newView();
        QVERIFY(view && focus(view));
        view->setContent("ab cd");
        view->SetSel(3, 3);
        // The text is passed on its own, so a chord reaches the view with a printable character in
        // the event. The view has to hold it back by looking at the modifiers.
        QTest::sendKeyEvent(QTest::Click, view, Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        QCOMPARE(view->GetText(), expected);
    }
};

VKELTO_TEST_MAIN(TestView)
#include "tst_view.moc"

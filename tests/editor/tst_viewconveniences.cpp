#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <memory>

#include "RunningApp.h"
#include "assembler/BuildMarks.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/MenuResources.h"
#include "editor/Bookmarks.h"
#include "editor/LineNumberMargin.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"

namespace {

QByteArray numberedLines(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    text.chop(2);
    return text;
}

// Covers the messages that need no lParam; calls that pass a position or a buffer use
// SendScintilla directly.
long send(const CKeltoView* view, unsigned int message, unsigned long wParam = 0) {
    return view->SendScintilla(message, wParam);
}

// The width is in pixels, and 0 means the margin is hidden, which is how the tests tell shown from
// hidden.
int marginWidth(const CKeltoView* view, int margin) {
    return static_cast<int>(
        send(view, QsciScintillaBase::SCI_GETMARGINWIDTHN, static_cast<unsigned long>(margin)));
}

// Zoom is an offset in points from the normal font size: 0 is normal and negative values are
// smaller.
int zoomOf(const CKeltoView* view) {
    return static_cast<int>(send(view, QsciScintillaBase::SCI_GETZOOM));
}

// How wide the tab at the start of the text is drawn.
long tabPixels(const CKeltoView* view) {
    // The position goes in the last argument; the 0UL before it is unused by this message.
    // Subtracting the x of position 0 removes the margins and any horizontal scroll, leaving the
    // tab alone.
    return view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 1L) -
           view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L);
}

// Walks the lines from the top, so the result is ascending and holds each line once, and can be
// compared directly with a literal list.
QList<int> markedLines(const CKeltoView* view) {
    QList<int> lines;
    for (int line = 0; line < view->GetLineCount(); ++line)
        if (Bookmarks::isMarked(*view, line))
            lines << line;
    return lines;
}

} // namespace

// What every source window shares in how it shows its text: the line-number margin, visible
// blanks, bookmarks and the zoom, each through its command on the real route and its menu
// action.
class TestViewConveniences : public QObject {
    Q_OBJECT

    std::unique_ptr<RunningApp> m_run;

    // Valid only between init() and cleanup(), because it dereferences m_run; frame(), run() and
    // state() depend on it too.
    CKeltoApp& app() { return *m_run->app; }
    CMainFrame& frame() { return *app().mainFrame(); }
    // Goes straight to the router without looking at the QAction's enabled state. The result tells
    // whether the router carried the command out.
    bool run(int command) { return app().router().execute(command); }
    CommandRouter::State state(int command) { return app().router().state(command); }
    // Triggers the command's action as its menu item does, after the menu refreshed it.
    void trigger(int command) {
        // QAction::trigger() does nothing on a disabled action, so the check turns a silent no-op
        // into a failure that names the command id. QVERIFY2 returns from this helper only: the
        // calling test is marked failed but goes on to its next statement.
        QAction* action = frame().action(command);
        frame().updateActions({action});
        QVERIFY2(action->isEnabled(), qPrintable(QString::number(command)));
        action->trigger();
    }
    // Refreshes the action first, as trigger() does, so the answer reflects the current state and
    // not the one from an earlier refresh.
    bool checkedInMenu(int command) {
        QAction* action = frame().action(command);
        frame().updateActions({action});
        return action->isChecked();
    }
    // Sets an empty selection at the start of the line, since the bookmark commands work from the
    // caret's line.
    void putCaretOnLine(CKeltoView* view, int line) {
        const int start = view->LineIndex(line);
        view->SetSel(start, start);
    }

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // views and marks never carry over.
    void init() { m_run = std::make_unique<RunningApp>(); }
    // Destroys the application here, before the next init() builds another. Assigning over m_run
    // alone would construct the new one while the old one still existed.
    void cleanup() { m_run.reset(); }

    void lineNumberMarginWidensWithTheDigitsOfTheLastLine() {
        CKeltoView* view = m_run->newView(numberedLines(9));
        // QTRY keeps the event loop running while it waits, so the width may be updated after
        // newView() has returned.
        QTRY_VERIFY(marginWidth(view, LineNumberMargin::kMargin) > 0);
        const int nine = marginWidth(view, LineNumberMargin::kMargin);
        view->SetSel(-1, -1);
        // The inserted text begins with a line break, so the count goes from 9 to 10 and the
        // largest number gains a second digit.
        view->ReplaceSel("\r\nline 10");
        QTRY_VERIFY(marginWidth(view, LineNumberMargin::kMargin) > nine);
        const int ten = marginWidth(view, LineNumberMargin::kMargin);
        view->setContent(numberedLines(100));
        QTRY_VERIFY(marginWidth(view, LineNumberMargin::kMargin) > ten);
        // With everything selected, the replacement takes the text from 100 lines to one. The
        // margin must shrink back to exactly its one-digit width, not just grow when needed.
        run(Cmd::EditSelectAll);
        view->ReplaceSel("one line");
        QTRY_COMPARE(marginWidth(view, LineNumberMargin::kMargin), nine);
        QCOMPARE(send(view, QsciScintillaBase::SCI_GETMARGINTYPEN, LineNumberMargin::kMargin),
                 long(QsciScintillaBase::SC_MARGIN_NUMBER));
        // The numbers are drawn in the editor's font.
        QByteArray numbers(64, '\0');
        QByteArray text(64, '\0');
        // The message takes no buffer length, so the font name and its terminator have to fit in
        // the 64 bytes.
        view->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT,
                            QsciScintillaBase::STYLE_LINENUMBER, numbers.data());
        view->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, QsciScintillaBase::STYLE_DEFAULT,
                            text.data());
        // Both arrays started zero-filled, so the bytes after the names match and the comparison
        // comes down to the names themselves.
        QCOMPARE(numbers, text);
        QCOMPARE(
            send(view, QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_LINENUMBER),
            send(view, QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT));
    }

    void theTextKeepsClearOfTheNumbers() {
        CKeltoView* view = m_run->newView(numberedLines(120));
        QTRY_VERIFY(marginWidth(view, LineNumberMargin::kMargin) > 0);
        const long textStart =
            view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 0L);
        // Adds the number margin and margin 1, which lie in front of the text. What remains of
        // textStart beyond this sum is the blank gap.
        const long margins = marginWidth(view, LineNumberMargin::kMargin) + marginWidth(view, 1);
        // Measured in the line-number style, so the required gap follows the size of the digits.
        // The division below drops the remainder: a digit of 8 px asks for at least 2 px.
        const long digit = view->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                               QsciScintillaBase::STYLE_LINENUMBER, "9");
        // A gap of at least a third of a digit between the right-aligned numbers and the text.
        QVERIFY2(textStart - margins >= digit / 3,
                 qPrintable(QString("gap %1 px, digit %2 px").arg(textStart - margins).arg(digit)));
    }

    void lineNumbersToggleInEveryWindowAndAreRemembered() {
        CKeltoView* first = m_run->newView(numberedLines(5));
        CKeltoView* second = m_run->newView(numberedLines(500));
        QVERIFY(checkedInMenu(Cmd::LineNumbers));
        trigger(Cmd::LineNumbers);
        // Compared without waiting, so the command must have hidden the margin in both windows by
        // the time it returns.
        QCOMPARE(marginWidth(first, LineNumberMargin::kMargin), 0);
        QCOMPARE(marginWidth(second, LineNumberMargin::kMargin), 0);
        QVERIFY(!checkedInMenu(Cmd::LineNumbers));
        QCOMPARE(ProfileKeys::linenumbers.read(), 0);
        // A window opened later follows the remembered choice; typing does not bring it back.
        CKeltoView* third = m_run->newView(numberedLines(50));
        third->ReplaceSel("x\r\n");
        // Lets a margin update queued by the edit run before the check. Without it the width could
        // still be 0 merely because the update was pending.
        QApplication::processEvents();
        QCOMPARE(marginWidth(third, LineNumberMargin::kMargin), 0);
        trigger(Cmd::LineNumbers);
        for (CKeltoView* view : {first, second, third})
            QVERIFY(marginWidth(view, LineNumberMargin::kMargin) > 0);
        // Each window gets a width for its own line count again: 500 lines need three digits, and
        // the first window's 5 need one.
        QVERIFY(marginWidth(second, LineNumberMargin::kMargin) >
                marginWidth(first, LineNumberMargin::kMargin));
        QCOMPARE(ProfileKeys::linenumbers.read(), 1);
    }

    void whitespaceIsShownInEveryWindowAndRemembered() {
        CKeltoView* first = m_run->newView("\tmov ax, bx\r\n");
        CKeltoView* second = m_run->newView("  nop");
        QVERIFY(!checkedInMenu(Cmd::ViewWhitespace));
        QCOMPARE(send(first, QsciScintillaBase::SCI_GETVIEWWS),
                 long(QsciScintillaBase::SCWS_INVISIBLE));
        trigger(Cmd::ViewWhitespace);
        for (CKeltoView* view : {first, second}) {
            QCOMPARE(send(view, QsciScintillaBase::SCI_GETVIEWWS),
                     long(QsciScintillaBase::SCWS_VISIBLEALWAYS));
            // The one command also switches the line-end marks on, which Scintilla keeps as a
            // separate setting from blanks.
            QCOMPARE(send(view, QsciScintillaBase::SCI_GETVIEWEOL), 1L);
        }
        QVERIFY(checkedInMenu(Cmd::ViewWhitespace));
        QCOMPARE(ProfileKeys::whitespace.read(), 1);
        // Only the drawing changes: the text and its modified flag stay as they were.
        QCOMPARE(first->GetText(), QString("\tmov ax, bx\r\n"));
        QVERIFY(!first->IsModified());
        // Opened while the setting is on, so it must take up the stored choice without the command
        // running again.
        CKeltoView* third = m_run->newView("later");
        QCOMPARE(send(third, QsciScintillaBase::SCI_GETVIEWWS),
                 long(QsciScintillaBase::SCWS_VISIBLEALWAYS));
        trigger(Cmd::ViewWhitespace);
        for (CKeltoView* view : {first, second, third})
            QCOMPARE(send(view, QsciScintillaBase::SCI_GETVIEWWS),
                     long(QsciScintillaBase::SCWS_INVISIBLE));
        QCOMPARE(ProfileKeys::whitespace.read(), 0);
    }

    void bookmarksStayOnTheirLinesWhenLinesAreAddedAbove() {
        CKeltoView* view = m_run->newView(numberedLines(10));
        putCaretOnLine(view, 2);
        // Insert and Delete exclude each other on the caret's line: an unmarked line offers only
        // Insert, a marked one only Delete.
        QVERIFY(!state(Cmd::DeleteBookmark).enabled);
        trigger(Cmd::InsertBookmark);
        QVERIFY(!state(Cmd::InsertBookmark).enabled);
        QVERIFY(state(Cmd::DeleteBookmark).enabled);
        putCaretOnLine(view, 6);
        trigger(Cmd::InsertBookmark);
        QCOMPARE(markedLines(view), (QList<int>{2, 6}));

        // Two lines typed above the first mark, and one removed between the marks.
        view->SetSel(0, 0);
        view->ReplaceSel("new 1\r\nnew 2\r\n");
        // Two lines went in at the top, so the marks move from 2 and 6 to 4 and 8. The next check
        // reads the text to prove that the mark kept its line and not just a shifted number.
        QCOMPARE(markedLines(view), (QList<int>{4, 8}));
        QCOMPARE(view->GetLine(4, 100), QString("line 3\r\n"));
        const int lineFive = view->LineIndex(6);
        // Selecting up to the start of the next line takes the line break along, so the whole line
        // goes. The mark below moves from 8 to 7, and the one above stays at 4.
        view->SetSel(lineFive, view->LineIndex(7));
        view->ReplaceSel("");
        QCOMPARE(markedLines(view), (QList<int>{4, 7}));
        QCOMPARE(view->GetLine(7, 100), QString("line 7\r\n"));

        putCaretOnLine(view, 7);
        trigger(Cmd::DeleteBookmark);
        QCOMPARE(markedLines(view), (QList<int>{4}));
        QVERIFY(!state(Cmd::DeleteBookmark).enabled);
    }

    // The symbol margin, shared with the build marks, shows while either kind marks a line.
    void theMarginShowsWhileAnyLineIsMarked() {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("hello.asm");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(numberedLines(6));
        // Closing writes out the buffered text, so the document opened next reads the complete
        // file.
        file.close();
        CKeltoView* view = app().documents().OpenDocumentFile(path)->view();
        QCOMPARE(marginWidth(view, Bookmarks::kMargin), 0);
        putCaretOnLine(view, 1);
        trigger(Cmd::InsertBookmark);
        QVERIFY(marginWidth(view, Bookmarks::kMargin) > 0);
        // Bit n of a margin's mask lets marker n appear in it. Width alone is not enough: without
        // this bit the margin would show but the bookmark would not be drawn in it.
        QVERIFY(send(view, QsciScintillaBase::SCI_GETMARGINMASKN, Bookmarks::kMargin) &
                (1L << Bookmarks::kMarker));
        trigger(Cmd::DeleteBookmark);
        QCOMPARE(marginWidth(view, Bookmarks::kMargin), 0);

        BuildMarks& buildMarks = BuildMarks::of(app().documents());
        // The message names HELLO.ASM while the file is hello.asm, so the match has to ignore
        // case.
        buildMarks.place("\r\nHELLO.ASM(3): Error: 22h  Syntax error\r\n"
                         "\r\nfree: 1000\r\nerrors: 1\r\ndiagnostics: 0\r\n",
                         path);
        // The lookup uses the canonical path, which can differ from path when the temporary
        // directory is reached through a symbolic link. The result, 3, is the number printed in
        // the message.
        QCOMPARE(buildMarks.markedLines(QFileInfo(path).canonicalFilePath()), QList<int>{3});
        // Adds and removes a bookmark while the build mark stands. Removing the last bookmark must
        // not close the margin, since a build mark still needs it.
        trigger(Cmd::InsertBookmark);
        trigger(Cmd::DeleteBookmark);
        QVERIFY(marginWidth(view, Bookmarks::kMargin) > 0);
        // The opposite order: the build marks go while a bookmark remains, and the margin closes
        // only once that is cleared too.
        trigger(Cmd::InsertBookmark);
        buildMarks.clear();
        QVERIFY(marginWidth(view, Bookmarks::kMargin) > 0);
        trigger(Cmd::ClearBookmarks);
        QCOMPARE(marginWidth(view, Bookmarks::kMargin), 0);
        // A bookmark set after the build marks went shows again.
        trigger(Cmd::InsertBookmark);
        QVERIFY(marginWidth(view, Bookmarks::kMargin) > 0);
    }

    void nextAndPreviousGoRoundTheEnds_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The cast to int matches the column's declared type; Qt Test insists that the streamed
        // type and the column type agree.
        QTest::newRow("next from the top") << int(Cmd::NextBookmark) << 0 << 3;
        QTest::newRow("next from a mark") << int(Cmd::NextBookmark) << 3 << 8;
        QTest::newRow("next past the last") << int(Cmd::NextBookmark) << 8 << 3;
        QTest::newRow("next from the last line") << int(Cmd::NextBookmark) << 11 << 3;
        QTest::newRow("previous between") << int(Cmd::PreviousBookmark) << 5 << 3;
        QTest::newRow("previous before the first") << int(Cmd::PreviousBookmark) << 3 << 8;
        QTest::newRow("previous from the top") << int(Cmd::PreviousBookmark) << 0 << 8;
    }
    void nextAndPreviousGoRoundTheEnds() {
        QFETCH(int, command);
        QFETCH(int, from);
        QFETCH(int, to);
        CKeltoView* view = m_run->newView(numberedLines(12));
        // Sets the marks without a command, so the caret need not visit those lines first.
        Bookmarks::insert(*view, 3);
        Bookmarks::insert(*view, 8);
        putCaretOnLine(view, from);
        trigger(command);
        // Passing -1 asks for the line the caret is on.
        QCOMPARE(view->LineFromChar(-1), to);
        QCOMPARE(view->LineIndex(-1), view->LineIndex(to));
    }

    void bookmarkKeysAndClearAll() {
        CKeltoView* view = m_run->newView(numberedLines(12));
        frame().activateWindow();
        // Shortcuts are delivered only in an active window, and the view needs the focus as well,
        // so both are awaited before the first key press.
        QVERIFY(QTest::qWaitForWindowActive(&frame()));
        view->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == view);
        Bookmarks::insert(*view, 4);
        Bookmarks::insert(*view, 9);
        QTest::keyClick(view, Qt::Key_F2);
        QCOMPARE(view->LineFromChar(-1), 4);
        QTest::keyClick(view, Qt::Key_F2);
        QCOMPARE(view->LineFromChar(-1), 9);
        QTest::keyClick(view, Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(view->LineFromChar(-1), 4);
        // The keys must act as commands only and leave nothing in the text.
        QCOMPARE(view->GetText(), QString::fromLatin1(numberedLines(12)));

        // The "standard" popup offers the same commands.
        std::unique_ptr<QMenu> popup(frame().createPopup(MenuResources::StandardPopup));
        for (int id :
             {Cmd::NextBookmark, Cmd::PreviousBookmark, Cmd::ClearBookmarks, Cmd::DeleteBookmark})
            QVERIFY(popup->actions().contains(frame().action(id)) &&
                    frame().action(id)->isEnabled());
        frame().action(Cmd::ClearBookmarks)->trigger();
        QVERIFY(markedLines(view).isEmpty());
        // With no marks left, F2 is not taken and leaves the caret alone.
        QTest::keyClick(view, Qt::Key_F2);
        QCOMPARE(view->LineFromChar(-1), 4);
    }

    // Next, Previous and Clear All have nothing to do until the active window has a bookmark.
    void goingToAndClearingBookmarksNeedsOneInTheActiveWindow() {
        const QList<int> needMark = {Cmd::NextBookmark, Cmd::PreviousBookmark, Cmd::ClearBookmarks};
        // Refreshes the three actions in one call and returns their enabled states in the order of
        // needMark, so one comparison covers them all.
        auto enabledInMenu = [this, &needMark] {
            QList<QAction*> actions;
            for (int id : needMark)
                actions << frame().action(id);
            frame().updateActions(actions);
            QList<bool> enabled;
            for (QAction* action : actions)
                enabled << action->isEnabled();
            return enabled;
        };
        const QList<bool> none = {false, false, false};
        const QList<bool> all = {true, true, true};
        CKeltoView* marked = m_run->newView(numberedLines(5));
        QCOMPARE(enabledInMenu(), none);
        putCaretOnLine(marked, 2);
        trigger(Cmd::InsertBookmark);
        QCOMPARE(enabledInMenu(), all);

        CKeltoView* unmarked = m_run->newView(numberedLines(5));
        // The new window has become the active one, so the commands go disabled although the other
        // window still has its bookmark.
        QCOMPARE(app().documents().activeView(), unmarked);
        QCOMPARE(enabledInMenu(), none);
        // Calling the router directly bypasses the disabled action, so the router itself has to
        // refuse the command.
        QVERIFY(!run(Cmd::ClearBookmarks));

        // subWindowList() gives the windows in creation order by default, so first() is the one
        // holding marked. The wait below confirms the switch before the states are read.
        frame().mdiClient()->setActiveSubWindow(frame().mdiClient()->subWindowList().first());
        QTRY_COMPARE(app().documents().activeView(), marked);
        QCOMPARE(enabledInMenu(), all);
        putCaretOnLine(marked, 2);
        trigger(Cmd::DeleteBookmark);
        QCOMPARE(enabledInMenu(), none);
    }

    void bookmarksBelongToTheirWindow() {
        CKeltoView* first = m_run->newView(numberedLines(5));
        CKeltoView* second = m_run->newView(numberedLines(5));
        putCaretOnLine(second, 1);
        // The window opened last is active and takes the mark; the first has the same text and
        // must stay unmarked.
        trigger(Cmd::InsertBookmark);
        QCOMPARE(markedLines(second), QList<int>{1});
        QVERIFY(markedLines(first).isEmpty());
    }

    void zoomReachesEveryWindowAndIsRemembered() {
        CKeltoView* first = m_run->newView("\tmov ax, bx");
        CKeltoView* second = m_run->newView(numberedLines(100));
        // Waits until the three-digit margin is wider than the one-digit one, so that the normal
        // widths recorded below are not taken before the margins have settled.
        QTRY_VERIFY(marginWidth(second, LineNumberMargin::kMargin) >
                    marginWidth(first, LineNumberMargin::kMargin));
        // The symbol margin has no width without a mark, so this gives marksAtNormal something to
        // grow from.
        Bookmarks::insert(*second, 2);
        const int numbersAtNormal = marginWidth(second, LineNumberMargin::kMargin);
        const int marksAtNormal = marginWidth(second, Bookmarks::kMargin);
        const long tabAtNormal = tabPixels(first);
        trigger(Cmd::ZoomIn);
        trigger(Cmd::ZoomIn);
        QCOMPARE(zoomOf(first), 2);
        QCOMPARE(zoomOf(second), 2);
        QCOMPARE(ProfileKeys::zoom.read(), 2);
        QVERIFY(marginWidth(second, LineNumberMargin::kMargin) > numbersAtNormal);
        QVERIFY(marginWidth(second, Bookmarks::kMargin) > marksAtNormal);
        QVERIFY(tabPixels(first) > tabAtNormal);
        trigger(Cmd::ZoomOut);
        trigger(Cmd::ZoomOut);
        trigger(Cmd::ZoomOut);
        // Three steps down from 2 pass through 0 to -1, so zooming out goes on below the normal
        // size.
        QCOMPARE(zoomOf(first), -1);
        QCOMPARE(ProfileKeys::zoom.read(), -1);
        CKeltoView* third = m_run->newView("later");
        QCOMPARE(zoomOf(third), -1);
        trigger(Cmd::ZoomNormal);
        for (CKeltoView* view : {first, second, third})
            QCOMPARE(zoomOf(view), 0);
        // Back at zoom 0, the number margin must have exactly its earlier width, with nothing left
        // over from the steps between.
        QCOMPARE(marginWidth(second, LineNumberMargin::kMargin), numbersAtNormal);
        QCOMPARE(ProfileKeys::zoom.read(), 0);
    }

    void zoomKeysAndTheWheel() {
        CKeltoView* first = m_run->newView("first");
        CKeltoView* second = m_run->newView("second");
        frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame()));
        second->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == second);
        // Ctrl with = zooms in just as Ctrl with + does, so Shift is not needed on layouts that
        // share the key. The checks read first, which has no focus, to show that the zoom reaches
        // the other window.
        QTest::keyClick(second, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(zoomOf(first), 1);
        QTest::keyClick(second, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(zoomOf(first), 2);
        QTest::keyClick(second, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(zoomOf(first), 1);
        QTest::keyClick(second, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(zoomOf(first), 0);
        QCOMPARE(second->GetText(), QString("second"));

        // Ctrl with the wheel zooms the window it turns in, and the others follow.
        QWidget* area = second->viewport();
        const QPointF at(area->width() / 2.0, area->height() / 2.0);
        // An angle delta of 120 is one notch of a common wheel, and a positive value means turning
        // away from the user, which zooms in.
        QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &wheel);
        // Only the direction is checked, so the test does not fix how far one notch zooms; the
        // other window and the stored value must then match it.
        QVERIFY(zoomOf(second) > 0);
        QCOMPARE(zoomOf(first), zoomOf(second));
        QCOMPARE(ProfileKeys::zoom.read(), zoomOf(second));
    }

    // Stored values outside -10 to 20 are brought to the nearer limit: 99 becomes 20 and -50
    // becomes -10.
    void zoomStaysWithinTheControlsLimits_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("in range") << 3 << 3;
        QTest::newRow("too large") << 99 << 20;
        QTest::newRow("too small") << -50 << -10;
    }
    void zoomStaysWithinTheControlsLimits() {
        QFETCH(int, stored);
        QFETCH(int, shown);
        // Written before the view is opened, because a new view takes its zoom from the stored
        // value.
        ProfileKeys::zoom.write(stored);
        CKeltoView* view = m_run->newView("text");
        QCOMPARE(zoomOf(view), shown);
        // At a limit only the way back is offered: a stored 99 shows as 20, with Zoom In disabled
        // and Zoom Out enabled. At 3 both are enabled.
        QCOMPARE(state(Cmd::ZoomIn).enabled, shown < 20);
        QCOMPARE(state(Cmd::ZoomOut).enabled, shown > -10);
    }
};

// The .moc include that follows supplies the meta-object code for the Q_OBJECT class above. The
// class is defined in a source file and not a header, so without that include the test would not
// link.
VKELTO_TEST_MAIN(TestViewConveniences)
#include "tst_viewconveniences.moc"

/*
 * Exercises comment toggling, the caret line highlight, the margin line and the line endings of
 * saved files in a running application. Commands are either executed on the router directly or
 * triggered through the main frame's refreshed menu actions, and key tests send real key clicks to
 * the focused view. Results are read back as document bytes, as Scintilla's own state, as profile
 * values or from the file on disk. The helpers rely on m_run and m_dir, which exist only between
 * init and cleanup.
 */
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <memory>

#include "RunningApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/EditorProperties.h"
#include "editor/EditorPropertySheet.h"
#include "editor/ViewPalette.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"

namespace {

// Returns long, which is why the expected values are written as 0L or cast to long: QCOMPARE wants
// the same type on both sides.
long send(const CKeltoView* view, unsigned int message, unsigned long wParam = 0) {
    return view->SendScintilla(message, wParam);
}

// Scintilla packs a colour with red in the lowest byte and blue in the third. 0x242020 is
// therefore red 0x20, green 0x20 and blue 0x24, with a lightness of (36 + 32) / 2 = 34.
int lightness(long colorRef) {
    return QColor(int(colorRef & 0xFF), int(colorRef >> 8 & 0xFF), int(colorRef >> 16 & 0xFF))
        .lightness();
}

} // namespace

// The smaller conveniences of the source windows, through the real commands, keys, menu
// actions and Editor Properties sheet: Toggle Comment, the caret's line and the margin line,
// and the line endings a document is saved with.
class TestEditorConveniences : public QObject {
    Q_OBJECT

    std::unique_ptr<RunningApp> m_run;
    // Holds the files that write creates; cleanup removes it after the application that opened
    // them.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Dereferences m_run unchecked, so it must not be called before init or after cleanup.
    CKeltoApp& app() { return *m_run->app; }
    CMainFrame& frame() { return *app().mainFrame(); }
    bool run(int command) { return app().router().execute(command); }
    // Triggers the command's action as its menu item does, after the menu refreshed it.
    void trigger(int command) {
        // QAction::trigger does nothing on a disabled action, so the enabled state is checked
        // first to report that case. A failure is recorded but leaves only this helper; the
        // calling test goes on.
        QAction* action = frame().action(command);
        frame().updateActions({action});
        QVERIFY2(action->isEnabled(), qPrintable(QString::number(command)));
        action->trigger();
    }
    bool checkedInMenu(int command) {
        // The check mark is brought up to date only by updateActions, so reading it without the
        // refresh could give the state of an earlier moment.
        QAction* action = frame().action(command);
        frame().updateActions({action});
        return action->isChecked();
    }
    // Gives an empty string when the file could not be written, and the full path otherwise.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(m_dir->path()).filePath(name);
        return TestSupport::writeFile(path, bytes) ? path : QString();
    }
    // Ticks the caret's line and sets the margin line's column on the Document page, then OK.
    void chooseOnDocumentPage(bool caretLine, int edgeColumn) {
        m_run->dialogs->handleDialog([&](QDialog& dialog) {
            qobject_cast<CPropertySheet*>(&dialog)->setCurrentPage(2);
            auto* box = control<QCheckBox>(dialog, CEdOpt3::Control::CaretLine);
            // Clicks only when the box differs from the wanted state, because a click toggles;
            // asking for the same state twice must not turn it off.
            if (box->isChecked() != caretLine)
                box->click();
            control<QSpinBox>(dialog, CEdOpt3::Control::EdgeColumn)->setValue(edgeColumn);
            return press(dialog, CPropertySheet::Control::Ok);
        });
        QVERIFY(run(Cmd::EditorProperties));
        QVERIFY(m_run->dialogs->unexpected.isEmpty());
    }

private slots:
    void init() {
        m_run = std::make_unique<RunningApp>();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() {
        m_run.reset();
        m_dir.reset();
    }

    // An end of -1 selects up to the end of the text. If some non-blank line lacks the mark, all
    // non-blank lines get one more; if none lacks it, each loses one. Blank lines neither take
    // part in that decision nor change, unless there is nothing else to mark.
    void toggleComment_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QByteArray>("toggled");
        QTest::addColumn<QString>("selected");
        QTest::newRow("mixed lines are all commented")
            << QByteArray("mov ax, 1\r\n;nop\r\nint 21h") << 0 << -1
            << QByteArray(";mov ax, 1\r\n;;nop\r\n;int 21h") << ";mov ax, 1\r\n;;nop\r\n;int 21h";
        // The selection of 13 covers the whole text. Only the semicolon goes from "  ; b", so its
        // two leading blanks and the one after the mark remain as three.
        QTest::newRow("all comments lose their mark, blanks before it kept")
            << QByteArray(";a\r\n  ; b\r\n;c") << 0 << 13 << QByteArray("a\r\n   b\r\nc")
            << "a\r\n   b\r\nc";
        QTest::newRow("blank lines are left alone")
            << QByteArray("a\r\n\r\n  \r\nb") << 0 << 10 << QByteArray(";a\r\n\r\n  \r\n;b")
            << ";a\r\n\r\n  \r\n;b";
        QTest::newRow("blank lines do not stop uncommenting")
            << QByteArray(";a\r\n\r\n;b") << 0 << 8 << QByteArray("a\r\n\r\nb") << "a\r\n\r\nb";
        QTest::newRow("only a blank line gets the mark")
            << QByteArray("\r\nnop") << 0 << 0 << QByteArray(";\r\nnop") << "";
        // Position 5 lies between the blanks and the b. The mark still goes to the very start of
        // the line, not to the caret or the first letter.
        QTest::newRow("the caret's line alone")
            << QByteArray("a\r\n  b") << 5 << 5 << QByteArray("a\r\n;  b") << "";
        // Position 6 is the start of the line with c, none of which is selected, so that line
        // stays as it was.
        QTest::newRow("the line after a selection ending at its start is left out")
            << QByteArray("a\r\nb\r\nc") << 0 << 6 << QByteArray(";a\r\n;b\r\nc") << ";a\r\n;b\r\n";
        // The selection 4 to 10 covers "ax", the break and "mo". Afterwards it has to be 5 to 12:
        // one mark comes before it and a second falls inside it.
        QTest::newRow("a selection within lines keeps its text")
            << QByteArray("mov ax\r\nmov bx") << 4 << 10 << QByteArray(";mov ax\r\n;mov bx")
            << "ax\r\n;mo";
        // The second line has a semicolon but does not begin with one, so it counts as code. Both
        // lines are marked, and the first ends up with two semicolons.
        QTest::newRow("a semicolon later in the line is no comment")
            << QByteArray(";a\r\nb ; c") << 0 << 9 << QByteArray(";;a\r\n;b ; c")
            << ";;a\r\n;b ; c";
    }
    // Compares the document as bytes and the selection as text, so both the edit and the
    // selection's adjusted ends are covered.
    void toggleComment() {
        QFETCH(QByteArray, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QByteArray, toggled);
        QFETCH(QString, selected);
        CKeltoView* view = m_run->newView(text);
        view->SetSel(from, to);
        trigger(Cmd::ToggleComment);
        QCOMPARE(view->content(), toggled);
        QCOMPARE(view->GetSelText(), selected);
        QVERIFY(view->IsModified());
        // One step of Undo gives the text back.
        QVERIFY(run(Cmd::EditUndo));
        QCOMPARE(view->content(), text);
        QVERIFY(m_run->dialogs->unexpected.isEmpty());
    }

    void toggleCommentKeyCommentsAndUncomments() {
        CKeltoView* view = m_run->newView("mov ax, bx\r\nint 21h\r\n");
        // Shortcuts and key events reach the view only in an active window with the focus on it,
        // so both are waited for before typing.
        frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame()));
        view->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == view);
        // The first line and its break take 12 positions, so 13 reaches one character into the
        // second line and both are toggled. The second key press relies on the selection still
        // touching both lines.
        view->SetSel(0, 13);
        QTest::keyClick(view, Qt::Key_Slash, Qt::ControlModifier);
        QCOMPARE(view->content(), QByteArray(";mov ax, bx\r\n;int 21h\r\n"));
        QTest::keyClick(view, Qt::Key_Slash, Qt::ControlModifier);
        QCOMPARE(view->content(), QByteArray("mov ax, bx\r\nint 21h\r\n"));
    }

    void caretLineAndMarginLineAreOffUntilChosen() {
        CKeltoView* view = m_run->newView("nop\r\n");
        QCOMPARE(send(view, QsciScintillaBase::SCI_GETCARETLINEVISIBLE), 0L);
        QCOMPARE(send(view, QsciScintillaBase::SCI_GETEDGEMODE),
                 long(QsciScintillaBase::EDGE_NONE));
    }

    // Two windows are open when the options change and a third is opened afterwards, which covers
    // both ways a view gets its settings: by update and from the profile.
    void caretLineAndMarginLineReachEveryWindowAndAreRemembered() {
        CKeltoView* first = m_run->newView("nop\r\n");
        CKeltoView* second = m_run->newView("int 20h\r\n");
        chooseOnDocumentPage(true, 80);
        QCOMPARE(ProfileKeys::caretline.read(), 1);
        QCOMPARE(ProfileKeys::edgecol.read(), 80);
        CKeltoView* later = m_run->newView("ret\r\n");
        for (CKeltoView* view : {first, second, later}) {
            QCOMPARE(send(view, QsciScintillaBase::SCI_GETCARETLINEVISIBLE), 1L);
            QCOMPARE(send(view, QsciScintillaBase::SCI_GETEDGEMODE),
                     long(QsciScintillaBase::EDGE_LINE));
            QCOMPARE(send(view, QsciScintillaBase::SCI_GETEDGECOLUMN), 80L);
        }
        // The page shows what was chosen, and taking it back reaches the windows too.
        bool shownChecked = false;
        int shownColumn = 0;
        m_run->dialogs->handleDialog([&](QDialog& dialog) {
            qobject_cast<CPropertySheet*>(&dialog)->setCurrentPage(2);
            shownChecked = control<QCheckBox>(dialog, CEdOpt3::Control::CaretLine)->isChecked();
            shownColumn = control<QSpinBox>(dialog, CEdOpt3::Control::EdgeColumn)->value();
            return press(dialog, CPropertySheet::Control::Cancel);
        });
        QVERIFY(run(Cmd::EditorProperties));
        QVERIFY(shownChecked);
        QCOMPARE(shownColumn, 80);
        // Column 0 means no margin line, so the edge mode has to go back to EDGE_NONE.
        chooseOnDocumentPage(false, 0);
        for (CKeltoView* view : {first, second, later}) {
            QCOMPARE(send(view, QsciScintillaBase::SCI_GETCARETLINEVISIBLE), 0L);
            QCOMPARE(send(view, QsciScintillaBase::SCI_GETEDGEMODE),
                     long(QsciScintillaBase::EDGE_NONE));
        }
    }

    // On a dark desktop the caret's line is a little lighter than the paper, on a light one a
    // little darker; the margin line stands out more, and both stay short of the text colour.
    void caretLineAndMarginLineTakeThePalettesColours_data() {
        // The dark row runs from lightness 34 for the paper up to 224 for the text, the light row
        // from 255 down to 0, so the colours must be derived in both directions.
        QTest::addColumn<QColor>("paper");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dark") << QColor(0x20, 0x20, 0x24) << QColor(0xE0, 0xE0, 0xE0);
    }
    void caretLineAndMarginLineTakeThePalettesColours() {
        QFETCH(QColor, paper);
        QFETCH(QColor, text);
        CKeltoView* view = m_run->newView("nop\r\n");
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, paper);
        palette.setColor(QPalette::Text, text);
        // The colours are read back straight after this call, so the view has to recompute them in
        // response to the palette change and not only when it is created.
        view->setPalette(palette);
        const int paperLight = paper.lightness();
        const int textLight = text.lightness();
        const int caretLine = lightness(send(view, QsciScintillaBase::SCI_GETCARETLINEBACK));
        const int edge = lightness(send(view, QsciScintillaBase::SCI_GETEDGECOLOUR));
        // Accepts either direction and excludes both ends, so a caret line the same colour as the
        // paper, or a margin line the same as the text, fails.
        auto between = [](int value, int from, int to) {
            return from < to ? value > from && value < to : value < from && value > to;
        };
        QVERIFY2(between(caretLine, paperLight, edge), qPrintable(QString::number(caretLine)));
        QVERIFY2(between(edge, caretLine, textLight), qPrintable(QString::number(edge)));
    }

    void lineEndsOfTheSavedFile_data() {
        // The checked column is the command expected to carry the mark in the menu. It shows the
        // format used for saving, not the breaks found: a file with LF alone still has CR LF
        // checked until the user switches.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("choice"); // 0: none
        QTest::addColumn<int>("checked");
        QTest::addColumn<QByteArray>("saved");
        // A file is saved with CR LF whatever breaks it had, until LF is chosen.
        QTest::newRow("LF file saves CR LF")
            << QByteArray("a\nb\n") << 0 << int(Cmd::LineEndCrLf) << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF file switched to LF gets an LF final break")
            << QByteArray("a\nb") << int(Cmd::LineEndLf) << int(Cmd::LineEndLf)
            << QByteArray("a\nb\n");
        QTest::newRow("CR LF file keeps CR LF")
            << QByteArray("a\r\nb\r\n") << 0 << int(Cmd::LineEndCrLf) << QByteArray("a\r\nb\r\n");
        // LF, CR LF and a lone CR each count as one break, and the last line, which had none, gets
        // one on saving.
        QTest::newRow("mixed file saves CR LF")
            << QByteArray("a\nb\r\nc\rd") << 0 << int(Cmd::LineEndCrLf)
            << QByteArray("a\r\nb\r\nc\r\nd\r\n");
        QTest::newRow("file without breaks saves CR LF")
            << QByteArray("nop") << 0 << int(Cmd::LineEndCrLf) << QByteArray("nop\r\n");
        QTest::newRow("CR LF switched to LF") << QByteArray("a\r\nb\r\n") << int(Cmd::LineEndLf)
                                              << int(Cmd::LineEndLf) << QByteArray("a\nb\n");
        QTest::newRow("mixed switched to LF") << QByteArray("a\r\nb\rc\n") << int(Cmd::LineEndLf)
                                              << int(Cmd::LineEndLf) << QByteArray("a\nb\nc\n");
    }
    void lineEndsOfTheSavedFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, choice);
        QFETCH(int, checked);
        QFETCH(QByteArray, saved);
        const QString file = write("lines.asm", bytes);
        CKeltoDoc* document = app().documents().OpenDocumentFile(file);
        QVERIFY(document);
        if (choice != 0) {
            trigger(choice);
            // Choosing the other line ending is itself a change to the document. In the rows
            // without a choice nothing has been edited, so the flag is set by hand before saving.
            QVERIFY(document->IsModified());
        } else {
            document->SetModifiedFlag(true);
        }
        QVERIFY(checkedInMenu(checked));
        // The two commands exclude each other, so the one not expected must be unchecked.
        QVERIFY(!checkedInMenu(checked == Cmd::LineEndLf ? Cmd::LineEndCrLf : Cmd::LineEndLf));
        QVERIFY(run(Cmd::FileSave));
        QCOMPARE(TestSupport::readFile(file), saved);
        QVERIFY(m_run->dialogs->unexpected.isEmpty());
    }

    // Enter gives the document's own break; the switch converts the text as one undo step.
    void lineEndSwitchIsOneUndoStepAndEnterFollowsIt() {
        const QString file = write("lf.asm", "a\nb\n");
        CKeltoDoc* document = app().documents().OpenDocumentFile(file);
        CKeltoView* view = document->view();
        frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame()));
        view->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == view);
        view->SetSel(1, 1);
        QTest::keyClick(view, Qt::Key_Return);
        // The file's own breaks stay LF in the editor, yet Enter adds CR LF, because that is the
        // document's format until it is switched.
        QCOMPARE(view->content(), QByteArray("a\r\n\nb\n"));
        trigger(Cmd::LineEndLf);
        QCOMPARE(view->content(), QByteArray("a\n\nb\n"));
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(view->content().contains("\n\n\n"));
        QVERIFY(!view->content().contains('\r'));
        // The first Undo takes back the second Enter, the next one the whole conversion. The CR LF
        // typed at the start is an earlier step and has to remain.
        QVERIFY(run(Cmd::EditUndo));
        QVERIFY(run(Cmd::EditUndo));
        QCOMPARE(view->content(), QByteArray("a\r\n\nb\n"));
    }
};

VKELTO_TEST_MAIN(TestEditorConveniences)
#include "tst_editorconveniences.moc"

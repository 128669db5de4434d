#include <QAccessible>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "BuildTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/BuildMarks.h"
#include "assembler/CBuildWindow.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"

using namespace BuildTestSupport;

namespace {

constexpr const char* kSource = "; hello\r\n"
                                "    mov ax, undefined\r\n"
                                "    nop\r\n"
                                "    inc [bx]\r\n"
                                "    ret\r\n";

// Two messages for the assembled source (the first with a continuation line) and one for an
// include file in a folder beside it, named in upper case with DOS separators as the
// assembler names them.
constexpr const char* kErrorOutput = "\r\nHELLO.ASM(2): Error: 21h  Symbol not defined\r\n"
                                     "   at 'undefined'\r\n"
                                     "INC\\DEFS.INC(1): Error: 22h  Syntax error\r\n"
                                     "HELLO.ASM(4): Error: 34h  operand must have size\r\n"
                                     "\r\nfree: 1000\r\nerrors: 3\r\ndiagnostics: 0\r\n";

// The lines (from 0) that carry the build marker.
QList<int> markerLines(CKeltoView& view) {
    QList<int> lines;
    for (int line = 0; line < view.GetLineCount(); ++line)
        if (view.SendScintilla(QsciScintillaBase::SCI_MARKERGET, static_cast<unsigned long>(line)) &
            (1 << BuildMarks::kMarker))
            lines << line;
    return lines;
}

QString annotation(CKeltoView& view, int line) {
    const long length =
        view.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONGETTEXT,
                           static_cast<unsigned long>(line), static_cast<char*>(nullptr));
    QByteArray text(length + 1, '\0');
    view.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONGETTEXT, static_cast<unsigned long>(line),
                       text.data());
    text.chop(1);
    return QString::fromUtf8(text);
}

// The lines (from 0) that carry any text beneath them.
QList<int> annotatedLines(CKeltoView& view) {
    QList<int> lines;
    for (int line = 0; line < view.GetLineCount(); ++line)
        if (!annotation(view, line).isEmpty())
            lines << line;
    return lines;
}

long marginWidth(CKeltoView& view) {
    return view.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN,
                              static_cast<unsigned long>(BuildMarks::kMargin));
}

} // namespace

// The marks a run's messages leave on the lines they name, in real windows, with the
// stand-in assembler printing the messages.
class TestBuildMarks : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestSupport::StartedApp> m_app;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static bool run(int command) { return app().router().execute(command); }
    CKeltoView* open(const QString& name) {
        CKeltoDoc* document = app().documents().OpenDocumentFile(path(name));
        return document ? document->view() : nullptr;
    }

    // Assembles the active source with the assembler printing the error messages.
    void assembleWithErrors() {
        assemblerPrints(m_dir->path(), kErrorOutput);
        qputenv("FAKEKELTO_EXIT", "1");
        m_dialogs->handleDialog([](QDialog&) { return QDialog::Rejected; });
        QVERIFY(run(Cmd::Assemble));
        QCOMPARE(m_dialogs->dialogsShown.last(), CBuildWindow::Control::Dialog);
    }

    void assembleCleanly() {
        assemblerPrints(m_dir->path(), "");
        qputenv("FAKEKELTO_EXIT", "0");
        m_dialogs->handleDialog([](QDialog&) { return QDialog::Accepted; });
        QVERIFY(run(Cmd::Assemble));
    }

    static int caretLine() { return app().documents().activeView()->LineFromChar(-1); }
    static QString activeName() {
        return QFileInfo(app().documents().activeDocument()->GetPathName()).fileName();
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        resetAssembler();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(writeFile(path("hello.asm"), kSource));
        QVERIFY(QDir(m_dir->path()).mkpath("inc"));
        QVERIFY(writeFile(path("inc/defs.inc"), "bad line\r\nok equ 1\r\n"));
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_app = std::make_unique<TestSupport::StartedApp>();
        QVERIFY(m_app->started());
        useFakeAssembler();
    }

    void cleanup() {
        m_app.reset();
        QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
        m_dialogs.reset();
        resetAssembler();
    }

    void messagesMarkTheLinesTheyNameWithTheirExplanation() {
        CKeltoView* hello = open("hello.asm");
        QVERIFY(hello);
        QCOMPARE(marginWidth(*hello), 0);
        assembleWithErrors();
        QCOMPARE(markerLines(*hello), (QList<int>{1, 3}));
        QCOMPARE(annotatedLines(*hello), (QList<int>{1, 3}));
        QCOMPARE(annotation(*hello, 1),
                 "HELLO.ASM(2): Error: 21h  Symbol not defined\n"
                 "   at 'undefined'\n"
                 "21h  = 'Symbol not defined'\n"
                 "  KELTO has found a symbol that you have not defined. Check your spelling of\n"
                 "  the symbol");
        QCOMPARE(annotation(*hello, 3), "HELLO.ASM(4): Error: 34h  operand must have size\n"
                                        "34h  = operand must have size\n"
                                        "  Use a size specifier, such as, BYTE or WORD");
        QVERIFY(marginWidth(*hello) > 0);
        // Marking changes nothing in the text.
        QVERIFY(!hello->IsModified());

        // A window opened after the run is marked as it opens.
        CKeltoView* defs = open("inc/defs.inc");
        QCOMPARE(markerLines(*defs), QList<int>{0});
        QVERIFY(annotation(*defs, 0).startsWith("INC\\DEFS.INC(1): Error: 22h  Syntax error\n22h"));
    }

    // A file in a folder whose name holds brackets or a colon, as file managers name copies:
    // the Build Window's Go To opens it at the line, Error Info reads the code after the kind,
    // and the file is marked as it opens.
    void goToErrorInfoAndTheMarkFindAFileInAnOddlyNamedFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("brackets and a blank") << "proj (copy)";
        QTest::newRow("colon") << "a:b";
    }

    void goToErrorInfoAndTheMarkFindAFileInAnOddlyNamedFolder() {
        QFETCH(QString, folder);
        QVERIFY(QDir(m_dir->path()).mkpath(folder));
        const QString named = path(folder + "/t.asm");
        QVERIFY(writeFile(named, kSource));
        QVERIFY(open("hello.asm"));
        assemblerPrints(m_dir->path(), "\r\n" + named.toLocal8Bit() +
                                           "(2): Error: 22h  Syntax error\r\n"
                                           "\r\nfree: 1000\r\nerrors: 1\r\ndiagnostics: 0\r\n");
        qputenv("FAKEKELTO_EXIT", "1");
        m_dialogs->handleDialog([](QDialog& window) {
            window.findChild<QListWidget*>(CBuildWindow::Control::Messages)->setCurrentRow(0);
            window.findChild<QPushButton*>(CBuildWindow::Control::ErrorInfo)->click();
            window.findChild<QPushButton*>(CBuildWindow::Control::GoTo)->click();
            return window.result();
        });
        QVERIFY(run(Cmd::Assemble));
        QCOMPARE(m_dialogs->dialogsShown, QStringList{CBuildWindow::Control::Dialog});

        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->lastMessage().text.startsWith(
            "KELTO error return information:\n\nError:  22h\n\n22h  = 'Syntax error'"));
        CKeltoDoc* document = app().documents().activeDocument();
        QCOMPARE(QFileInfo(document->GetPathName()).canonicalFilePath(),
                 QFileInfo(named).canonicalFilePath());
        CKeltoView& view = *document->view();
        QCOMPARE(view.GetSelText(), "    mov ax, undefined");
        QCOMPARE(markerLines(view), QList<int>{1});
        QVERIFY(
            annotation(view, 1).endsWith("22h  = 'Syntax error'\n  Is a general syntax error."));
    }

    void editsAboveMoveTheMarksAndAnEditedLineLosesItsMark() {
        CKeltoView* hello = open("hello.asm");
        assembleWithErrors();
        hello->SetSel(0, 0);
        hello->ReplaceSel("; two more\r\n; lines\r\n");
        QCOMPARE(markerLines(*hello), (QList<int>{3, 5}));
        QCOMPARE(annotatedLines(*hello), (QList<int>{3, 5}));

        // Typing on a marked line takes its mark away; the other stays.
        const int lineStart = hello->LineIndex(3);
        hello->SetSel(lineStart + 4, lineStart + 4);
        QTest::keyClicks(hello, "x");
        QCOMPARE(markerLines(*hello), QList<int>{5});
        QCOMPARE(annotatedLines(*hello), QList<int>{5});

        // Removing a line above moves the mark back up.
        hello->SetSel(0, hello->LineIndex(1));
        hello->ReplaceSel("");
        QCOMPARE(markerLines(*hello), QList<int>{4});
        QCOMPARE(annotatedLines(*hello), QList<int>{4});
        QCOMPARE(BuildMarks::of(app().documents()).markedLines(path("hello.asm")), QList<int>{5});
    }

    void aDeletionAcrossLinesTakesTheirMarksAndUndoMovesTheOthersBack() {
        CKeltoView* hello = open("hello.asm");
        assembleWithErrors();
        BuildMarks& marks = BuildMarks::of(app().documents());
        // From the middle of line 1 to the middle of line 3: the marked line 2 goes with it.
        hello->SetSel(hello->LineIndex(0) + 2, hello->LineIndex(2) + 2);
        hello->ReplaceSel("");
        QCOMPARE(markerLines(*hello), QList<int>{1});
        QCOMPARE(annotatedLines(*hello), QList<int>{1});
        QCOMPARE(marks.markedLines(path("hello.asm")), QList<int>{2});

        // Undo puts the lines back in line 1, which carries no mark; the other mark goes down.
        hello->SendScintilla(QsciScintillaBase::SCI_UNDO);
        QCOMPARE(hello->GetText(), QString(kSource));
        QCOMPARE(markerLines(*hello), QList<int>{3});
        QCOMPARE(marks.markedLines(path("hello.asm")), QList<int>{4});
        hello->SendScintilla(QsciScintillaBase::SCI_REDO);
        QCOMPARE(marks.markedLines(path("hello.asm")), QList<int>{2});
        QCOMPARE(annotatedLines(*hello), QList<int>{1});
    }

    // Notices after a change would cost a large file's every key: a marked window asks only for
    // those before one, and leaves those the editor's accessible asks for when its marks go.
    void aMarkedWindowAsksOnlyForNoticesBeforeAChange() {
        CKeltoView* hello = open("hello.asm");
        assembleWithErrors();
        QVERIFY(QAccessible::queryAccessibleInterface(hello));
        const long before =
            QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;
        const long after =
            QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
            QsciScintillaBase::SC_PERFORMED_USER | QsciScintillaBase::SC_PERFORMED_UNDO |
            QsciScintillaBase::SC_PERFORMED_REDO;
        auto mask = [hello]() {
            return hello->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
        };
        QCOMPARE(mask() & after, 0L);
        QCOMPARE(mask() & before, before);
        QVERIFY(run(Cmd::ClearBuildMarks));
        QCOMPARE(markerLines(*hello), QList<int>());
        QCOMPARE(mask() & before, before);
    }

    void theNextRunClearsTheMarks() {
        CKeltoView* hello = open("hello.asm");
        assembleWithErrors();
        QVERIFY(!markerLines(*hello).isEmpty());
        assembleCleanly();
        QCOMPARE(markerLines(*hello), QList<int>());
        QCOMPARE(annotatedLines(*hello), QList<int>());
        QCOMPARE(marginWidth(*hello), 0);
        // Nor does a window opened now get any.
        CKeltoView* defs = open("inc/defs.inc");
        QCOMPARE(markerLines(*defs), QList<int>());
    }

    void clearAndShowBuildMarks() {
        CKeltoView* hello = open("hello.asm");
        QVERIFY(app().router().state(Cmd::ShowBuildMarks).checked);
        QVERIFY(!app().router().state(Cmd::ClearBuildMarks).enabled);
        assembleWithErrors();
        QVERIFY(app().router().state(Cmd::ClearBuildMarks).enabled);
        QVERIFY(run(Cmd::ClearBuildMarks));
        QCOMPARE(markerLines(*hello), QList<int>());
        QCOMPARE(annotatedLines(*hello), QList<int>());
        QVERIFY(!app().router().state(Cmd::NextBuildMark).enabled);

        assembleWithErrors();
        QVERIFY(run(Cmd::ShowBuildMarks));
        QVERIFY(!app().router().state(Cmd::ShowBuildMarks).checked);
        QCOMPARE(markerLines(*hello), QList<int>());
        assembleWithErrors();
        QCOMPARE(markerLines(*hello), QList<int>());
        QCOMPARE(ProfileKeys::buildmarks.read(), 0);
        QVERIFY(run(Cmd::ShowBuildMarks));
        assembleWithErrors();
        QCOMPARE(markerLines(*hello), (QList<int>{1, 3}));
    }

    void f4VisitsTheMarkedLinesAcrossFilesAndShiftF4GoesBack() {
        m_app->frame().show();
        CKeltoView* hello = open("hello.asm");
        assembleWithErrors();
        // The keys go through the frame's accelerators, which need it active.
        m_app->frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_app->frame()));
        hello->SetSel(0, 0);
        QStringList visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(app().documents().activeView(), Qt::Key_F4);
            visited << QString("%1:%2").arg(activeName()).arg(caretLine());
        }
        // The include file was not open: F4 opened it.
        QCOMPARE(visited, (QStringList{"hello.asm:1", "hello.asm:3", "defs.inc:0", "hello.asm:1"}));
        QCOMPARE(app().documents().activeView()->GetSelText(), "    mov ax, undefined");
        QTest::keyClick(app().documents().activeView(), Qt::Key_F4, Qt::ShiftModifier);
        QCOMPARE(QString("%1:%2").arg(activeName()).arg(caretLine()), "defs.inc:0");
        QTest::keyClick(app().documents().activeView(), Qt::Key_F4, Qt::ShiftModifier);
        QCOMPARE(QString("%1:%2").arg(activeName()).arg(caretLine()), "hello.asm:3");
    }
};

VKELTO_TEST_MAIN(TestBuildMarks)
#include "tst_buildmarks.moc"

/*
 * Drives the assembler commands through the application's router and compares what they leave
 * behind: files on disk, recorded arguments, dialogs and messages, and the workspace state. A
 * command test starts the application, queues its dialog answers and sets the environment
 * variables that steer the fake assembler, and then calls run(). Those preparations must come
 * first, because the dialogs are answered while run() is still executing. The environment, the
 * profile and the application state are shared between the test and the program, so init() resets
 * the first two before a test sets its own values. Two tests at the end need no running
 * application and check the elapsed time text and the result dialog directly.
 */
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "BuildTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/BuildCommands.h"
#include "assembler/CBuildWindow.h"
#include "assembler/CNoErrorsDialog.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DiskWatch.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"

using namespace BuildTestSupport;

// Check Syntax, Assemble and Build through the real commands on real views, with the
// stand-in assembler: what is saved and run, the outcome shown, and the built flag and the
// program Execute runs.
class TestBuildCommands : public QObject {
    Q_OBJECT

    static constexpr const char* kErrorOutput =
        "\r\nHELLO.ASM(2): Error: 21h  Symbol not defined\r\n\r\n"
        "free: 1000\r\nerrors: 1\r\ndiagnostics: 0\r\n";

    // Replaced before every test function and every data row, which also deletes the previous
    // folder. A test can therefore take a missing file as proof that nothing wrote it.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static AppState& state() { return app().state(); }
    static bool run(int command) { return app().router().execute(command); }
    static bool enabled(int command) { return app().router().state(command).enabled; }
    // Drops the first recorded entry, so the expected lists start with the source path and end
    // with the switches.
    QStringList assemblerArguments() const { return recorded(path("record")).mid(1); }
    // Reads the first workspace file slot, the same one that tests fill with /earlier/program.com
    // to see whether a command replaces it. The bytes are in the local 8-bit encoding.
    static QString programToExecute() {
        return QString::fromLocal8Bit(WorkspaceRecord::text(state().workspace.files[0]));
    }

    // The default text is not empty because Assemble and Check Syntax are disabled for an empty
    // file. The opened document becomes the active one, on which the commands then act.
    CKeltoDoc* openSource(const QString& name, const QByteArray& text = "mov ax,bx\r\n") {
        writeFile(path(name), text);
        return app().documents().OpenDocumentFile(path(name));
    }

    // Gives a document that has text but no path, so a command has to ask for a name before it can
    // write the file.
    static CKeltoDoc* newDocument(const QString& text) {
        CKeltoDoc* document = app().documents().OnFileNew();
        document->view()->ReplaceSel(text);
        return document;
    }

    // Fills in the open workspace directly in the application state and creates no files. It
    // leaves the built flag and the first file slot alone, so a test may set those before or after
    // this call.
    void openWorkspace(const QString& source, const QString& target) {
        state().workspace.marker = WorkspaceRecord::kOpenMarker;
        WorkspaceRecord::setText(state().workspace.source, path(source).toLocal8Bit());
        WorkspaceRecord::setText(state().workspace.target, path(target).toLocal8Bit());
    }

    struct NoErrors {
        QString elapsed;
        QString size;
    };
    // Answers the No Errors Returned dialog and keeps what it showed.
    static void expectNoErrors(ScriptedDialogs& dialogs, NoErrors& shown) {
        // The handler runs later, inside run(), and writes through the captured reference, so the
        // caller's NoErrors object must still exist at that point.
        dialogs.handleDialog([&shown](QDialog& dialog) {
            shown.elapsed =
                dialog.findChild<QLineEdit*>(CNoErrorsDialog::Control::ElapsedTime)->text();
            shown.size =
                dialog.findChild<QLineEdit*>(CNoErrorsDialog::Control::ExecutableSize)->text();
            return QDialog::Accepted;
        });
    }

    static void expectBuildWindow(ScriptedDialogs& dialogs) {
        // Rejecting closes the window without using Go To, so the active document stays as it was.
        dialogs.handleDialog([](QDialog&) { return QDialog::Rejected; });
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        resetAssembler();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        useFakeAssembler();
        // Needs m_dir to be set already, since path() reads it. The record then lands in this
        // test's own folder.
        qputenv("FAKEKELTO_RECORD", path("record").toLocal8Bit());
    }

    // Qt Test calls this even when a failed check has ended the test early, so one test's
    // assembler settings do not carry over to the next.
    void cleanup() { resetAssembler(); }

    void anUntitledDocumentIsWrittenUnderAChosenNameEachTime() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        CKeltoDoc* document = newDocument("mov ax,bx");
        // The second round shows that the chosen name is not remembered: the same question and the
        // same save dialog come up again.
        for (int round = 0; round < 2; ++round) {
            dialogs.answer(UserDialogs::Answer::Ok);
            dialogs.choosePaths({path("HELLO.asm")});
            QVERIFY(run(Cmd::CheckSyntax));
        }
        QCOMPARE(dialogs.messageTexts(),
                 (QStringList{"File does not have a Filename, create?", "No Errors Found",
                              "File does not have a Filename, create?", "No Errors Found"}));
        QCOMPARE(dialogs.messages[0].buttons, UserDialogs::Buttons::OkCancel);
        QCOMPARE(dialogs.messages[0].icon, UserDialogs::Icon::Warning);
        QCOMPARE(dialogs.fileChoices[0].fileName, QString("asmfile1"));
        QCOMPARE(dialogs.fileChoices[0].defaultSuffix, QString("asm.inc"));
        QCOMPARE(dialogs.fileChoices[0].filter,
                 QString("Asm files (.asm)|*.asm|Inc files (.inc)|*.inc|All Files (*.*)|*.*||"));
        QCOMPARE(assemblerArguments(), (QStringList{path("HELLO.asm"), "/s/l"}));
        // The view's text has no line end, yet the file has one: a final CR LF is added in
        // writing.
        QCOMPARE(readFile(path("HELLO.asm")), QByteArray("mov ax,bx\r\n"));
        // Writing the file does not give the document its path, which is why the question returned
        // in the second round.
        QVERIFY(document->GetPathName().isEmpty());
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void decliningTheNameRunsNothing_data() {
        QTest::addColumn<bool>("declineQuestion");
        QTest::newRow("question") << true;
        QTest::newRow("save dialog") << false;
    }

    void decliningTheNameRunsNothing() {
        QFETCH(bool, declineQuestion);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        newDocument("mov ax,bx");
        dialogs.answer(declineQuestion ? UserDialogs::Answer::Cancel : UserDialogs::Answer::Ok);
        // A cancelled question ends the command before any file choice, so a choice is queued just
        // for the row that answers Ok.
        if (!declineQuestion)
            dialogs.cancelChoice();
        run(Cmd::CheckSyntax);
        // The fake assembler writes this file when it runs and the folder is new, so its absence
        // shows that nothing was started.
        QVERIFY(!QFile::exists(path("record")));
        // The question itself is the one message in both rows; declining brings no result or
        // return code after it.
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void assembleIsOfferedForNonEmptyAsmFiles() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        newDocument("mov ax,bx");
        QVERIFY(enabled(Cmd::CheckSyntax));
        // Check Syntax accepts an untitled document, but Assemble wants a name ending in .asm. The
        // case of the ending does not matter, as UPPER.ASM shows next.
        QVERIFY(!enabled(Cmd::Assemble));
        openSource("UPPER.ASM");
        QVERIFY(enabled(Cmd::Assemble));
        openSource("empty.asm", "");
        QVERIFY(!enabled(Cmd::Assemble));
        QVERIFY(!enabled(Cmd::CheckSyntax));
        openSource("notes.txt");
        QVERIFY(!enabled(Cmd::Assemble));
    }

    void aCleanAssembleWithoutWorkspaceMakesTheProgramExecutable() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        qputenv("FAKEKELTO_MAKE", "com");
        CKeltoDoc* document = openSource("HELLO.asm");
        document->view()->ReplaceSel("; changed\r\n");
        // Left over from an imagined earlier run; a clean assemble must empty it, which the length
        // check below confirms.
        state().buildOutput.text = "older";
        NoErrors shown;
        expectNoErrors(dialogs, shown);
        QVERIFY(!enabled(Cmd::Execute));
        QVERIFY(run(Cmd::Assemble));
        QCOMPARE(dialogs.dialogsShown, QStringList{CNoErrorsDialog::Control::Dialog});
        // The duration differs from run to run, so just the shape is checked: two digits, two
        // digits, three digits and the unit text.
        QVERIFY(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d\\d\\d  \\(m\\.s\\.ms\\)$")
                    .match(shown.elapsed)
                    .hasMatch());
        QCOMPARE(shown.size, QString(" 10 (bytes)"));
        QCOMPARE(assemblerArguments(), (QStringList{path("HELLO.asm"), "/l"}));
        // Assemble has saved the edit with no answer queued for a question, whereas the Build test
        // below has to answer one.
        QVERIFY(!document->IsModified());
        QCOMPARE(state().workspace.built, 1);
        QCOMPARE(programToExecute(), path("HELLO.com"));
        QCOMPARE(state().buildOutput.length(), 0);
        QVERIFY(enabled(Cmd::Execute));
    }

    void aCleanAssembleWithAWorkspaceLeavesExecuteUnavailable() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openWorkspace("MAIN.asm", "MAIN.com");
        // A recognisable earlier program: with a workspace open, Assemble must leave this slot
        // untouched even though it clears the built flag.
        WorkspaceRecord::setText(state().workspace.files[0], "/earlier/program.com");
        state().workspace.built = 1;
        openSource("HELLO.asm");
        NoErrors shown;
        expectNoErrors(dialogs, shown);
        run(Cmd::Assemble);
        // The fake assembler was not told to make a program here, so there is no HELLO.com to
        // measure and the size box shows this text instead.
        QCOMPARE(shown.size, QString("Error getting file status"));
        QCOMPARE(state().workspace.built, 0);
        QCOMPARE(programToExecute(), QString("/earlier/program.com"));
        QVERIFY(!enabled(Cmd::Execute));
    }

    void errorsOpenTheBuildWindowAndClearBuilt_data() {
        QTest::addColumn<bool>("crash");
        QTest::newRow("error code") << false;
        QTest::newRow("crash") << true;
    }

    void errorsOpenTheBuildWindowAndClearBuilt() {
        QFETCH(bool, crash);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        assemblerPrints(m_dir->path(), kErrorOutput);
        // One row ends the fake assembler with exit code 1 and the other makes it crash. Both must
        // lead to the same window, the same kept output and a cleared flag.
        qputenv(crash ? "FAKEKELTO_CRASH" : "FAKEKELTO_EXIT", "1");
        // Starts at 1 so that the 0 expected afterwards can come from the run alone.
        state().workspace.built = 1;
        openSource("HELLO.asm");
        expectBuildWindow(dialogs);
        run(Cmd::Assemble);
        QCOMPARE(dialogs.dialogsShown, QStringList{CBuildWindow::Control::Dialog});
        QCOMPARE(state().workspace.built, 0);
        QCOMPARE(state().buildOutput.text, QByteArray(kErrorOutput));
        QVERIFY(enabled(Cmd::BuildWindow));
    }

    void theListingOpensAfterEveryOutcome_data() {
        QTest::addColumn<QByteArray>("exitCode");
        QTest::newRow("clean") << QByteArray("0");
        QTest::newRow("errors") << QByteArray("1");
    }

    void theListingOpensAfterEveryOutcome() {
        QFETCH(QByteArray, exitCode);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Turning the listing on changes the switches from /l to /x/l, as the argument check below
        // expects.
        ProfileKeys::listing.write(1);
        qputenv("FAKEKELTO_MAKE", "lst");
        qputenv("FAKEKELTO_EXIT", exitCode);
        openSource("HELLO.asm");
        // Exit code 0 brings up the No Errors dialog and 1 the Build Window, so this handler looks
        // at neither and simply accepts whichever appears.
        dialogs.handleDialog([](QDialog&) { return QDialog::Accepted; });
        run(Cmd::Assemble);
        QCOMPARE(assemblerArguments(), (QStringList{path("HELLO.asm"), "/x/l"}));
        CKeltoDoc* listing = app().documents().activeDocument();
        QCOMPARE(listing->GetPathName(), path("HELLO.lst"));
        QCOMPARE(listing->view()->GetText(), QString("listing\r\n"));
    }

    // The listing window open from the last run shows the new listing without a question,
    // unless the user has changed its text: then the usual warning, and the text stays.
    void anOpenListingShowsTheNextRunsListing_data() {
        QTest::addColumn<bool>("modified");
        QTest::newRow("unmodified is reloaded") << false;
        QTest::newRow("modified is warned about and kept") << true;
    }

    void anOpenListingShowsTheNextRunsListing() {
        QFETCH(bool, modified);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        NoErrors shown;
        ProfileKeys::listing.write(1);
        qputenv("FAKEKELTO_MAKE", "lst");
        qputenv("FAKEKELTO_LISTING", "first\r\n");
        CKeltoDoc* source = openSource("HELLO.asm");
        expectNoErrors(dialogs, shown);
        run(Cmd::Assemble);
        CKeltoDoc* listing = app().documents().activeDocument();
        QCOMPARE(listing->GetPathName(), path("HELLO.lst"));
        if (modified) {
            // Moves the caret to the end, so the insertion gives "first", a line end and then ";
            // mine", the text that must survive the second run.
            listing->view()->SetSel(-1, -1);
            listing->view()->ReplaceSel("; mine");
        }

        // The first run left the listing active. Assemble works on the active document and is not
        // offered for a .lst file, so the source must be brought forward again.
        app().documents().mdiArea()->setActiveSubWindow(source->frame());
        qputenv("FAKEKELTO_LISTING", "second listing\r\n");
        expectNoErrors(dialogs, shown);
        run(Cmd::Assemble);
        // Comparing pointers proves that the existing window was reused and no second one opened
        // for the same listing.
        QCOMPARE(app().documents().activeDocument(), listing);
        if (modified) {
            // The warning may arrive from the event loop after run() has returned, so it is polled
            // for. The other branch expects no message, and an absence cannot be polled for.
            QTRY_COMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.lastMessage().text, DiskWatch::changedWarning(path("HELLO.lst")));
            QCOMPARE(listing->view()->GetText(), QString("first\r\n; mine"));
            QVERIFY(listing->IsModified());
        } else {
            // Whatever the activation of the listing window makes the program do, done.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY(dialogs.messages.isEmpty());
            QCOMPARE(listing->view()->GetText(), QString("second listing\r\n"));
            QVERIFY(!listing->IsModified());
        }
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void aFailedRunShowsItsReturnCode_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("builtAfter");
        // The flag starts at 1 in every row. A Check Syntax that fails to run still clears it,
        // while Assemble and Build leave it set. Compare Assemble with reported errors, which does
        // clear it.
        QTest::newRow("check syntax") << int(Cmd::CheckSyntax) << 0;
        QTest::newRow("assemble") << int(Cmd::Assemble) << 1;
        QTest::newRow("build") << int(Cmd::Build) << 1;
    }

    void aFailedRunShowsItsReturnCode() {
        QFETCH(int, command);
        QFETCH(int, builtAfter);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // With no assembler path the run fails before any process starts, giving the explanation
        // first and code 0100 second.
        ProfileKeys::apath.write("");
        openWorkspace("MAIN.asm", "MAIN.com");
        openSource("HELLO.asm");
        state().workspace.built = 1;
        run(command);
        QCOMPARE(dialogs.messageTexts(),
                 (QStringList{"Need path to assembler under the Make/Settings Menu",
                              "Return code: 0100"}));
        QCOMPARE(int(state().workspace.built), builtAfter);
    }

    void aProgramThatCannotStartShows0200() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // A path is configured but nothing exists there, so the failure comes from starting the
        // process and has its own code, 0200 instead of 0100.
        ProfileKeys::apath.write(path("missing"));
        openSource("HELLO.asm");
        run(Cmd::Assemble);
        QCOMPARE(dialogs.messageTexts(),
                 (QStringList{"Create process failed", "Return code: 0200"}));
    }

    void aHungAssembleIsStoppedFromTheRunningWindow() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        qputenv("FAKEKELTO_HANG", "1");
        openSource("HELLO.asm");
        // Must exist before run(), which does not return until the hanging assembler has been
        // stopped. The watcher presses Stop from within that wait.
        RunningWindowWatcher watcher(pressStop);
        run(Cmd::Assemble);
        QVERIFY(watcher.seen);
        QCOMPARE(dialogs.messageTexts(), (QStringList{"Assembler stopped", "Return code: 0100"}));
    }

    void buildNeedsAWorkspace() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openSource("HELLO.asm");
        QVERIFY(!enabled(Cmd::Build));
        // The active document is the same before and after, so the workspace alone makes Build
        // available.
        openWorkspace("MAIN.asm", "MAIN.com");
        QVERIFY(enabled(Cmd::Build));
    }

    void aCleanBuildPassesSourceAndTargetAndSetsBuilt_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("makeProgram");
        QTest::addColumn<QString>("size");
        QTest::newRow("program") << "MAIN.com" << true << " 10 (bytes)";
        QTest::newRow("program in capitals") << "MAIN.COM" << true << " 10 (bytes)";
        // No file is written for this row, so the size cannot be read and the program to execute
        // stays the earlier one. The built flag is still set, because the run itself was clean.
        QTest::newRow("object file") << "MAIN.OBJ" << false << "Error getting file status";
    }

    void aCleanBuildPassesSourceAndTargetAndSetsBuilt() {
        QFETCH(QString, target);
        QFETCH(bool, makeProgram);
        QFETCH(QString, size);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Build is tested without asking the fake assembler for output, so the program is put in
        // place beforehand. Its 10 bytes are the " 10 (bytes)" expected in the size box.
        if (makeProgram)
            writeFile(path(target), QByteArray(10, '\x90'));
        openWorkspace("MAIN.asm", target);
        WorkspaceRecord::setText(state().workspace.files[0], "/earlier/program.com");
        CKeltoDoc* document = openSource("MAIN.asm");
        document->view()->ReplaceSel("; changed\r\n");
        // Build asks before saving the modified source, so the answer must be queued ahead of the
        // command.
        dialogs.answer(UserDialogs::Answer::Yes);
        NoErrors shown;
        expectNoErrors(dialogs, shown);
        run(Cmd::Build);
        QCOMPARE(dialogs.messageTexts(), QStringList{"Save changes to " + path("MAIN.asm") + "?"});
        QVERIFY(!document->IsModified());
        // Unlike Assemble, Build passes the target between the source and the switches, with its
        // capitals kept as the workspace spells them.
        QCOMPARE(assemblerArguments(), (QStringList{path("MAIN.asm"), path(target), "/l"}));
        QCOMPARE(shown.size, size);
        QCOMPARE(state().workspace.built, 1);
        // A build that made a program is what Execute runs next.
        QCOMPARE(programToExecute(), makeProgram ? path(target) : QString("/earlier/program.com"));
    }

    void aBuildWithErrorsKeepsBuilt() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        assemblerPrints(m_dir->path(), kErrorOutput);
        qputenv("FAKEKELTO_EXIT", "2");
        openWorkspace("MAIN.asm", "MAIN.com");
        openSource("MAIN.asm");
        state().workspace.built = 1;
        expectBuildWindow(dialogs);
        run(Cmd::Build);
        QCOMPARE(dialogs.dialogsShown, QStringList{CBuildWindow::Control::Dialog});
        // Reported errors do not touch the flag in a Build, while the same outcome in Assemble
        // sets it to 0.
        QCOMPARE(state().workspace.built, 1);
    }

    // The assembler names files as DOS does: in capitals, relative to the folder of the
    // source it was given, which is not the program's own current folder.
    void goToFindsTheNamedFileBesideTheAssembledSource_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("named");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("alreadyOpen");
        QTest::newRow("assemble, capitals")
            << int(Cmd::Assemble) << QByteArray("HELLO.ASM") << "proj/hello.asm" << false;
        QTest::newRow("build, capitals")
            << int(Cmd::Build) << QByteArray("HELLO.ASM") << "proj/hello.asm" << false;
        QTest::newRow("build, include in a subfolder")
            << int(Cmd::Build) << QByteArray("INC\\DEFS.INC") << "proj/inc/defs.inc" << false;
        QTest::newRow("exact name")
            << int(Cmd::Build) << QByteArray("Mixed.Asm") << "proj/Mixed.Asm" << false;
        QTest::newRow("window already open")
            << int(Cmd::Build) << QByteArray("HELLO.ASM") << "proj/hello.asm" << true;
    }

    void goToFindsTheNamedFileBesideTheAssembledSource() {
        QFETCH(int, command);
        QFETCH(QByteArray, named);
        QFETCH(QString, file);
        QFETCH(bool, alreadyOpen);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QVERIFY(QDir(m_dir->path()).mkpath("proj/inc"));
        writeFile(path(file), "line 1\r\nline 2\r\nline 3\r\n");
        assemblerPrints(m_dir->path(), "\r\n" + named +
                                           "(2): Error: 21h  Symbol not defined\r\n"
                                           "\r\nfree: 1000\r\nerrors: 1\r\ndiagnostics: 0\r\n");
        qputenv("FAKEKELTO_EXIT", "1");
        // Build takes its source from the workspace. Assemble uses the active document, so its row
        // runs with no workspace open.
        if (command == Cmd::Build)
            openWorkspace("proj/main.asm", "proj/main.com");
        // Opened before main.asm, which thereby becomes the active document; Go To then has to
        // switch back to this window.
        CKeltoDoc* namedDocument =
            alreadyOpen ? app().documents().OpenDocumentFile(path(file)) : nullptr;
        openSource("proj/main.asm");
        // Counted after the files above are open, so Go To should add one document, or none when
        // the named file already had a window.
        const qsizetype documentsBefore = app().documents().documents().size();
        dialogs.handleDialog([](QDialog& dialog) {
            dialog.findChild<QListWidget*>(CBuildWindow::Control::Messages)->setCurrentRow(0);
            dialog.findChild<QPushButton*>(CBuildWindow::Control::GoTo)->click();
            // Hands back the result that the Go To click left on the dialog, so the command sees
            // the same outcome as after a real click.
            return dialog.result();
        });
        QVERIFY(run(command));
        QCOMPARE(dialogs.dialogsShown, QStringList{CBuildWindow::Control::Dialog});
        QVERIFY(dialogs.messages.isEmpty());
        CKeltoDoc* document = app().documents().activeDocument();
        QVERIFY(document);
        // Compares as files and not as strings, so two spellings of one path count as equal where
        // the file system treats them so.
        QCOMPARE(QFileInfo(document->GetPathName()), QFileInfo(path(file)));
        QCOMPARE(document->view()->GetSelText(), QString("line 2"));
        QCOMPARE(app().documents().documents().size(), documentsBefore + (alreadyOpen ? 0 : 1));
        if (alreadyOpen)
            QCOMPARE(document, namedDocument);
        // The status bar follows the caret to the start of the selected line.
        QTRY_COMPARE(started.frame().statusPane(Cmd::CaretPane)->text(), QString("Line 2, Col 1"));
    }

    void typingWithAWorkspaceOpenClearsBuiltAtTheNextRefresh() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openWorkspace("MAIN.asm", "MAIN.com");
        CKeltoDoc* document = openSource("MAIN.asm");
        state().workspace.built = 1;
        // A refresh without an edit must keep the flag, which shows that opening the file does not
        // count as a change. The refresh after the typing is the one that clears it.
        started.frame().refreshIdleState();
        QCOMPARE(state().workspace.built, 1);
        document->view()->ReplaceSel("x");
        started.frame().refreshIdleState();
        QCOMPARE(state().workspace.built, 0);
        QVERIFY(!enabled(Cmd::Execute));
    }

    // Both boxes show their whole text from its first character: a box narrower than its
    // text keeps the end in view and cuts the start.
    void theNoErrorsBoxesShowTheirWholeTexts() {
        const QString elapsed = BuildCommands::formatElapsed(61001);
        const QString size = "Error getting file status";
        CNoErrorsDialog dialog("KELTO", elapsed, size);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const auto& [name, text] :
             {std::pair{CNoErrorsDialog::Control::ElapsedTime, elapsed},
              std::pair{CNoErrorsDialog::Control::ExecutableSize, size}}) {
            auto* box = dialog.findChild<QLineEdit*>(name);
            QCOMPARE(box->text(), text);
            box->grab(); // lays the text out as it is painted
            // Puts the cursor after the last character, so its position marks the end of the text
            // and subtracting the text's width gives the start. In a box 100 wide with a text of
            // 140, a cursor at 98 puts the start at -42, which fails the check.
            box->end(false);
            const int textEnd = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            const int textStart = textEnd - box->fontMetrics().horizontalAdvance(text);
            QVERIFY2(textStart >= 0, qPrintable(text));
            QVERIFY2(textEnd <= box->width(), qPrintable(text));
        }
    }

    void theElapsedTimeShowsMinutesSecondsAndMilliseconds_data() {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << qint64(0) << "00.00.000  (m.s.ms)";
        QTest::newRow("one and a half seconds") << qint64(1500) << "00.01.500  (m.s.ms)";
        QTest::newRow("across a minute boundary") << qint64(200) << "00.00.200  (m.s.ms)";
        // 61001 is 1 x 60000 + 1 x 1000 + 1, so every field holds a 1 and the zero padding of each
        // shows.
        QTest::newRow("a minute and more") << qint64(61001) << "01.01.001  (m.s.ms)";
        // Minutes are not carried into hours: 3600000 / 60000 gives 60 in the first field.
        QTest::newRow("an hour") << qint64(3600000) << "60.00.000  (m.s.ms)";
    }

    void theElapsedTimeShowsMinutesSecondsAndMilliseconds() {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, shown);
        QCOMPARE(BuildCommands::formatElapsed(milliseconds), shown);
    }
};

// The Q_OBJECT class is defined in this source file, so its generated moc code has to be included
// here, after the class.
VKELTO_TEST_MAIN(TestBuildCommands)
#include "tst_buildcommands.moc"

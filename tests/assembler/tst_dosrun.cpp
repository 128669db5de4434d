/*
 * Checks how DOS programs are started, reported and stopped, first with the wrapper as a process
 * of its own and then through the program's Execute command. The tests build small .COM programs
 * with assemble(), whose errorlevel and wait for a key they choose. runWrapper() returns the exit
 * status and both output streams, while execute() enters a program as the built one and fires the
 * command, whose message ScriptedDialogs records. As the settings are read by a running program,
 * each test that needs one writes the profile before it creates the StartedApp. init() gives every
 * test and data row a new folder and a cleared profile.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BuildTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/CMakeSettingsDialog.h"
#include "assembler/DosBoxRun.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/DocumentManager.h"
#include "platform/ProfileKeys.h"

using namespace BuildTestSupport;

// DOS programs run under DOSBox for real: the kelto-dosbox wrapper built with the program
// runs .COM programs assembled here with nasm, in DOSBox with no display, by itself and
// through Execute as Make Settings sets it up.
class TestDosRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Renewed for each data row, which the listing of leftover files relies on: it expects exactly
    // the program and its source.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static QString wrapper() { return QDir(VKELTO_BUILD_DIR).filePath("kelto-dosbox"); }

    // A program that prints "HELLO FROM DOS" and its command line and ends with the given
    // errorlevel; with waitsForKey it first waits for a key.
    QString assemble(const QString& name, int errorlevel = 3, bool waitsForKey = false) const {
        // The source keeps the whole program name before its .asm, so hello.com comes from
        // hello.com.asm and the two sort in that order in a folder listing.
        const QString source = path(name + ".asm");
        // DOS loads a .COM file at offset 100h, and function 9 prints up to a '$'. The '$' written
        // at 81h plus the length replaces the carriage return that ends the command line; with no
        // arguments the length is 0 and nothing is printed. The errorlevel must lie between 0 and
        // 255, as it fills two hex digits: 3 gives "mov ax, 4C03h", and 255 gives "mov ax, 4Cffh".
        const QByteArray text = QByteArray("org 100h\n") +
                                (waitsForKey ? "mov ah, 0\nint 16h\n" : "") +
                                "mov dx, hello\nmov ah, 9\nint 21h\n"
                                // The command line: its length at 80h, its text from 81h.
                                "mov bl, [80h]\nxor bh, bh\nmov byte [81h+bx], '$'\n"
                                "mov dx, 81h\nmov ah, 9\nint 21h\n"
                                "mov dx, lineEnd\nmov ah, 9\nint 21h\n"
                                "mov ax, 4C" +
                                QByteArray::number(errorlevel, 16).rightJustified(2, '0') +
                                "h\nint 21h\nhello db 'HELLO FROM DOS$'\n"
                                "lineEnd db 13, 10, '$'\n";
        writeFile(source, text);
        QProcess nasm;
        nasm.start("nasm", {"-f", "bin", "-o", path(name), source});
        // QVERIFY cannot be used in a function that returns a value, so a failure is only logged.
        // The path is returned all the same, and the log tells why the run that follows goes
        // wrong.
        if (!nasm.waitForFinished() || nasm.exitCode() != 0)
            qWarning() << "nasm failed:" << nasm.readAllStandardError();
        return path(name);
    }

    // The status of -1 stands for a wrapper that did not start, did not end in time or crashed. It
    // cannot be mistaken for an errorlevel from 0 to 255 or for the 255 the wrapper gives for its
    // own failures.
    struct Run {
        int status = -1;
        QString output;
        QString errors;
    };

    // The wrapper's run mode, waited for to its end.
    static Run runWrapper(const QStringList& arguments) {
        QProcess process;
        process.start(wrapper(), QStringList{"--run"} + arguments);
        Run run;
        // The limit is 90 seconds. After it the untouched Run goes back with status -1 and no
        // texts, and the destructor of QProcess kills a wrapper that is still running.
        if (!process.waitForFinished(90000))
            return run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    static CKeltoApp& app() { return *TestSupport::currentApp(); }

    // Nothing is assembled by the program here: the path is put in as the first file of the
    // workspace and marked as built, and Execute then takes it from there. The state belongs to
    // the running program, so a StartedApp must exist.
    static bool execute(const QString& program) {
        AppState& state = app().state();
        WorkspaceRecord::setText(state.workspace.files[0], program.toLocal8Bit());
        state.workspace.built = 1;
        app().documents().OnFileNew();
        return app().router().execute(Cmd::Execute);
    }

    // The processes whose command line holds the text; DOSBox's holds the folder it mounts.
    static QList<qint64> processesWith(const QByteArray& text) {
        QList<qint64> found;
        // Only the entries of /proc with a number for a name are processes. One that ends between
        // the listing and the opening cannot be opened and is passed over. The arguments in
        // cmdline are parted by zero bytes, so the text is found only when it lies within a single
        // argument.
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            bool isProcess = false;
            const qint64 id = entry.toLongLong(&isProcess);
            QFile commandLine("/proc/" + entry + "/cmdline");
            if (isProcess && commandLine.open(QIODevice::ReadOnly) &&
                commandLine.readAll().contains(text))
                found << id;
        }
        return found;
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("nasm").isEmpty())
            QSKIP("nasm is not installed: no DOS programs to run");
        if (QStandardPaths::findExecutable("dosbox").isEmpty())
            QSKIP("dosbox is not installed");
        TestSupport::runDosBoxWithoutDisplay(m_home.path());
        // A limit inherited from the environment would end the runs early; the rows that want one
        // pass --timeout themselves.
        qunsetenv("KELTO_DOSBOX_TIMEOUT");
    }

    void init() {
        TestSupport::clearProfile();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The wrapper ends with the program's errorlevel, and prints what it wrote only when
    // capturing; with nothing to say of its own on standard error.
    void theProgramsErrorlevelIsTheExitStatus_data() {
        // The options go before the program on the wrapper's command line and the arguments after
        // it, so that the two cannot be mixed up.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("errorlevel");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("window closed at once")
            << "hello.com" << 3 << QStringList{"--close"} << QStringList{} << "";
        // The window waits for a key that never comes, and the time limit closes it: the
        // program's own errorlevel still counts.
        QTest::newRow("window kept open")
            << "hello.com" << 3 << QStringList{"--timeout", "2"} << QStringList{} << "";
        // The program ends its line with the bytes 13 and 10, but the captured text is expected
        // with a single newline.
        QTest::newRow("captured") << "hello.com" << 3 << QStringList{"--capture"} << QStringList{}
                                  << "HELLO FROM DOS\n";
        QTest::newRow("errorlevel 0")
            << "hello.com" << 0 << QStringList{"--capture"} << QStringList{} << "HELLO FROM DOS\n";
        // The wrapper also uses 255 for its own failures, so the empty standard error is what
        // tells this outcome from a failed run.
        QTest::newRow("errorlevel 255 of the program's own")
            << "hello.com" << 255 << QStringList{"--capture"} << QStringList{}
            << "HELLO FROM DOS\n";
        QTest::newRow("name longer than 8.3")
            << "hello-world program.com" << 3 << QStringList{"--capture"} << QStringList{}
            << "HELLO FROM DOS\n";
        // One letter more than the eight that a DOS name can hold, so this is the shortest name
        // that does not fit.
        QTest::newRow("name of nine letters") << "abcdefghi.com" << 3 << QStringList{"--capture"}
                                              << QStringList{} << "HELLO FROM DOS\n";
        // The blank before a%b comes from the DOS command line itself, which the program prints as
        // it finds it. The percent sign has a meaning of its own in batch files and must still
        // arrive unchanged.
        QTest::newRow("arguments") << "hello.com" << 3 << QStringList{"--capture"}
                                   << QStringList{"a%b", "/x"} << "HELLO FROM DOS a%b /x\n";
    }

    void theProgramsErrorlevelIsTheExitStatus() {
        QFETCH(QString, name);
        QFETCH(int, errorlevel);
        QFETCH(QStringList, options);
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        const QString program = assemble(name, errorlevel);
        const Run run = runWrapper(options + QStringList{program} + arguments);
        // The errors are compared first, because the first failed comparison ends the test: the
        // wrapper's reason then appears in the log instead of a bare wrong status.
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.output, output);
        QCOMPARE(run.status, errorlevel);
        // Nothing is left beside the program: the 8.3 copy lived elsewhere.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{name, name + ".asm"}));
    }

    // A batch file comes back with the errorlevel of its last program; DOSBox redirects none
    // of its output, so capturing it is refused rather than showing nothing.
    void aBatchFileRunsInItsWindowOnly() {
        // Made with the default errorlevel of 3, which the batch file must hand on. The batch file
        // reaches the program as D:\HELLO.COM, so its folder has to be drive D in DOS.
        assemble("hello.com");
        writeFile(path("run-hello.bat"), "@ECHO OFF\r\nD:\\HELLO.COM\r\n");
        const Run windowed = runWrapper({"--close", path("run-hello.bat")});
        QCOMPARE(windowed.errors, QString());
        QCOMPARE(windowed.status, 3);
        const Run captured = runWrapper({"--capture", path("run-hello.bat")});
        QCOMPARE(captured.status, 255);
        QCOMPARE(captured.errors, QString("kelto-dosbox: the output of a batch file cannot be "
                                          "captured: run run-hello.bat in a window\n"));
    }

    // A program that does not run to its end gives status 255 and says why in a last line
    // on standard error that starts with the wrapper's name.
    void aRunThatFailsSaysSoOnStandardError_data() {
        // An empty name means that no program is assembled. The %1 in arguments and reasons is
        // filled in by the test, once the folder of the row exists.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing program")
            << "" << QStringList{"%1/nope.com"}
            << "DOS could not start the program: %1/nope.com does not exist";
        // The file holds the same working code as hello.com, so it is refused for its extension
        // alone.
        QTest::newRow("no program file")
            << "hello.bin" << QStringList{"%1/hello.bin"}
            << "DOS could not start the program: Illegal command: hello.bin (DOS runs only "
               ".COM, .EXE and .BAT files)";
        // Cut to three letters the extension would read .com, but the file must be refused and not
        // run under the shortened name.
        QTest::newRow("extension DOS cannot hold")
            << "hello.comx" << QStringList{"%1/hello.comx"}
            << "DOS could not start the program: Illegal command: hello.comx (DOS runs only "
               ".COM, .EXE and .BAT files)";
        // DOS would take the > as a redirection into a file named b, so the argument has to be
        // refused rather than passed on changed.
        QTest::newRow("redirection in an argument")
            << "hello.com" << QStringList{"%1/hello.com", "a>b"}
            << "DOS could not start the program: DOS cannot pass on the argument a>b";
        QTest::newRow("program that waits for a key")
            << "key.com" << QStringList{"--capture", "--timeout", "2", "%1/key.com"}
            << "the program did not end within 2 seconds and was stopped: with no window it "
               "gets no keys, so one that waits for a key never ends";
        // No hello.com is made for this row. The reason must name the option and not the missing
        // file, so the options are checked first.
        QTest::newRow("unknown option")
            << "" << QStringList{"--fast", "%1/hello.com"} << "unknown option --fast";
    }

    void aRunThatFailsSaysSoOnStandardError() {
        QFETCH(QString, name);
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        if (!name.isEmpty())
            assemble(name, 3, name == "key.com");
        for (QString& argument : arguments)
            argument.replace("%1", m_dir->path());
        const Run run = runWrapper(arguments);
        QCOMPARE(run.status, 255);
        // Only the last line is compared, as other lines may come before it. Skipping empty parts
        // matters because the text ends with a newline, which would otherwise leave an empty last
        // part.
        QCOMPARE(run.errors.split('\n', Qt::SkipEmptyParts).last(),
                 "kelto-dosbox: " + reason.replace("%1", m_dir->path()));
    }
    // The box puts the wrapper's run mode into "Run with:", quoted when its path needs it, and
    // gives the earlier value back when cleared; Execute then runs programs that way.
    void theRunBoxSetsUpExecuteUnderDosBox() {
        const QString folder = path("dos box");
        QVERIFY(QDir().mkpath(folder));
        // The copy lies in a folder with a blank in its name, which is what forces the quotes in
        // the expected command.
        QVERIFY(QFile::copy(wrapper(), QDir(folder).filePath("kelto-dosbox")));
        // The folder goes to the front of the PATH, so that this copy is found before any other,
        // while dosbox is still found further on.
        TestSupport::ScopedVariable searchPath("PATH",
                                               (folder + ":" + qgetenv("PATH")).toLocal8Bit());
        ProfileKeys::runner.write("dosbox -exit");
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString runner = "'" + folder + "/kelto-dosbox' --run";
        dialogs.handleDialog([&](QDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>(CMakeSettingsDialog::Control::DosBoxRun);
            auto* mode = dialog.findChild<QComboBox*>(CMakeSettingsDialog::Control::DosBoxRunMode);
            auto* field = dialog.findChild<QLineEdit*>(CMakeSettingsDialog::Control::Runner);
            [&] {
                QVERIFY(!box->isChecked());
                QVERIFY(!mode->isEnabled());
                // With the profile cleared, keeping the window is the mode that stands there
                // before anything is chosen.
                QCOMPARE(mode->currentIndex(), int{DosBoxRun::KeepWindow});
                box->click();
                QCOMPARE(field->text(), runner);
                QVERIFY(mode->isEnabled());
                box->click();
                QCOMPARE(field->text(), QString("dosbox -exit"));
                QVERIFY(!mode->isEnabled());
                // The dialog is left ticked and with Capture chosen, which is the state that the
                // checks after it expect to be stored.
                box->click();
                mode->setCurrentIndex(DosBoxRun::Capture);
            }();
            return QDialog::Accepted;
        });
        app().documents().OnFileNew();
        QVERIFY(app().router().execute(Cmd::MakeSettings));
        // The mode is stored apart from the command: the "Run with:" text is the same for each
        // mode, and Capture shows up only under the second key.
        QCOMPARE(ProfileKeys::runner.read(), runner);
        QCOMPARE(ProfileKeys::dosrun.read(), int{DosBoxRun::Capture});

        QVERIFY(execute(assemble("hello-world.com")));
        // The captured text keeps its own newline, an empty line follows, and the errorlevel of 3
        // comes last in hex.
        QCOMPARE(dialogs.messageTexts(), QStringList{"HELLO FROM DOS\n\nReturn value 0x3"});

        // Opened again, the dialog shows the run under DOSBox as it was set.
        dialogs.handleDialog([](QDialog& dialog) {
            [&] {
                QVERIFY(dialog.findChild<QCheckBox*>(CMakeSettingsDialog::Control::DosBoxRun)
                            ->isChecked());
                QCOMPARE(dialog.findChild<QComboBox*>(CMakeSettingsDialog::Control::DosBoxRunMode)
                             ->currentIndex(),
                         int{DosBoxRun::Capture});
            }();
            return QDialog::Rejected;
        });
        QVERIFY(app().router().execute(Cmd::MakeSettings));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void theRunBoxWithoutTheWrapperStaysClear() {
        // The PATH consists of the empty test folder alone, so that no wrapper can be found on it.
        TestSupport::ScopedVariable searchPath("PATH", m_dir->path().toLocal8Bit());
        ProfileKeys::runner.write("dosbox -exit");
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        dialogs.handleDialog([](QDialog& dialog) {
            dialog.findChild<QCheckBox*>(CMakeSettingsDialog::Control::DosBoxRun)->click();
            [&] {
                QVERIFY(!dialog.findChild<QCheckBox*>(CMakeSettingsDialog::Control::DosBoxRun)
                             ->isChecked());
                QCOMPARE(dialog.findChild<QLineEdit*>(CMakeSettingsDialog::Control::Runner)->text(),
                         QString("dosbox -exit"));
            }();
            // Accepted and not rejected, so that the fields are stored and the last check shows
            // that the failed click changed nothing in them.
            return QDialog::Accepted;
        });
        app().documents().OnFileNew();
        QVERIFY(app().router().execute(Cmd::MakeSettings));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{"kelto-dosbox was not found beside this program or on the PATH."});
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Warning);
        QCOMPARE(ProfileKeys::runner.read(), QString("dosbox -exit"));
    }

    // Execute shows the program's own errorlevel, its output when captured, and a run that
    // did not come to the program's end as a failure in the wrapper's words.
    void executeShowsTheOutcomeOfTheDosProgram_data() {
        // The mode is written to the profile, while the options are added to the "Run with:" text
        // as a user could type them.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("errorlevel");
        QTest::addColumn<QString>("shown");
        QTest::newRow("window closed at once") << int{DosBoxRun::CloseWindow} << ""
                                               << "hello.com" << 3 << "Return value 0x3";
        QTest::newRow("output captured")
            << int{DosBoxRun::Capture} << ""
            << "hello.com" << 3 << "HELLO FROM DOS\n\nReturn value 0x3";
        // The value 255 is shown as 0xff after the output, not as a failed execution, although the
        // wrapper's exit status is the same in both cases.
        QTest::newRow("errorlevel 255 of the program's own")
            << int{DosBoxRun::Capture} << ""
            << "hello.com" << 255 << "HELLO FROM DOS\n\nReturn value 0xff";
        QTest::newRow("name longer than 8.3") << int{DosBoxRun::CloseWindow} << ""
                                              << "hello-world.com" << 3 << "Return value 0x3";
        QTest::newRow("missing program")
            << int{DosBoxRun::CloseWindow} << ""
            << "" << 0
            << "Execution failed: DOS could not start the program: %1/missing.com does not exist";
        QTest::newRow("illegal command")
            << int{DosBoxRun::Capture} << ""
            << "hello.bin" << 3
            << "Execution failed: DOS could not start the program: Illegal command: hello.bin "
               "(DOS runs only .COM, .EXE and .BAT files)";
        // The options start with a blank because they are joined directly to the end of the runner
        // command.
        QTest::newRow("time limit of Run with:")
            << int{DosBoxRun::Capture} << " --timeout 2"
            << "key.com" << 3
            << "Execution failed: the program did not end within 2 seconds and was stopped: "
               "with no window it gets no keys, so one that waits for a key never ends";
    }

    void executeShowsTheOutcomeOfTheDosProgram() {
        QFETCH(int, mode);
        QFETCH(QString, options);
        QFETCH(QString, name);
        QFETCH(int, errorlevel);
        QFETCH(QString, shown);
        ProfileKeys::runner.write(DosBoxRun::runnerFor(wrapper()) + options);
        ProfileKeys::dosrun.write(mode);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // An empty name selects a path where nothing was assembled; key.com is the one program
        // built to wait for a key.
        const QString program =
            name.isEmpty() ? path("missing.com") : assemble(name, errorlevel, name == "key.com");
        QVERIFY(execute(program));
        QCOMPARE(dialogs.messageTexts(), QStringList{shown.replace("%1", m_dir->path())});
        // The expected icon follows from the expected text: a warning for a run that failed, none
        // for an errorlevel of any value.
        QCOMPARE(dialogs.lastMessage().icon, shown.startsWith("Execution failed")
                                                 ? UserDialogs::Icon::Warning
                                                 : UserDialogs::Icon::None);
    }

    // Stop ends DOSBox and the wrapper, also when DOSBox runs within the time limit.
    void stopEndsDosBoxAndTheWrapper_data() {
        // The rows differ in what keeps DOSBox alive until Stop is pressed: in the first the
        // program has ended and the window stays, in the second the program itself never ends.
        QTest::addColumn<int>("mode");
        QTest::newRow("window waiting for its closing key") << int{DosBoxRun::KeepWindow};
        QTest::newRow("no window, program waiting for a key") << int{DosBoxRun::Capture};
    }

    void stopEndsDosBoxAndTheWrapper() {
#ifndef Q_OS_LINUX
        QSKIP("the processes are looked for in /proc");
#endif
        QFETCH(int, mode);
        ProfileKeys::runner.write(DosBoxRun::runnerFor(wrapper()));
        ProfileKeys::dosrun.write(mode);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Only the run without a window needs a program that waits; with KeepWindow the window
        // stays open after a program that ends at once.
        const QString program = assemble("hello.com", 3, mode == DosBoxRun::Capture);
        // The closing quote is left out on purpose, so that the text also matches a longer path.
        // The wrapper's own command line holds the program's path but not this mount command, so a
        // match means that DOSBox itself has started.
        const QByteArray mounted = "mount d \"" + m_dir->path().toLocal8Bit();
        // Created before execute(), which comes back only when the run is over. Stop is pressed
        // once DOSBox is up, since pressing it earlier would test only the end of the wrapper.
        RunningWindowWatcher watcher([](QWidget& window) { pressStop(window); },
                                     [&] { return !processesWith(mounted).isEmpty(); });
        QVERIFY(execute(program));
        QVERIFY(watcher.seen);
        QCOMPARE(dialogs.messageTexts(), QStringList{"Program stopped"});
        // The search is wider than the one above: the bare folder path is in the command line of
        // the wrapper as well as in that of DOSBox, so an empty list means that both are gone.
        QCOMPARE(processesWith(m_dir->path().toLocal8Bit()), QList<qint64>{});
    }
};

VKELTO_TEST_MAIN(TestDosRun)
#include "tst_dosrun.moc"

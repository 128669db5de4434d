#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "BuildTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/AssemblerRunner.h"
#include "assembler/ChildProcessRun.h"
#include "mainframe/CMainFrame.h"

using namespace BuildTestSupport;

namespace {

// The process ids written by the stand-in, once it has written all it was asked for.
QList<qint64> family(const QString& path, int expected) {
    // A missing or half-written file gives the wrong number of lines and so an empty list, which
    // callers take as not ready yet.
    QList<qint64> ids;
    for (const QString& line : recorded(path))
        ids << line.toLongLong();
    return ids.size() == expected ? ids : QList<qint64>{};
}

// A process that has ended but not yet been collected by its parent runs no more.
bool isRunning(qint64 id) {
#ifdef Q_OS_UNIX
    // Signal 0 delivers nothing; the call just reports whether the process exists.
    if (::kill(static_cast<pid_t>(id), 0) != 0)
        return false;
#endif
#ifdef Q_OS_LINUX
    // The state letter follows the program's name in brackets. The name may itself hold blanks or
    // brackets, so the last bracket is sought: in "12 (a) b) Z 1" the letter two places after it
    // is Z. An entry that can't be read counts as running, which a polling caller then asks about
    // again.
    const QByteArray stat = readFile(QString("/proc/%1/stat").arg(id));
    const qsizetype end = stat.lastIndexOf(')');
    return end < 0 || stat.mid(end + 2, 1) != "Z";
#else
    return true;
#endif
}

} // namespace

// The assembler started as a real child process: its arguments, its output kept in the
// build output, its results and the runner's own failures, and stopping a hung run.
class TestAssemblerRunner : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    int m_children = 0;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static AppState& state() { return TestSupport::currentApp()->state(); }
    // Works on the current application's state and main window, so a test creates its StartedApp
    // before calling this.
    static int run(const QStringList& paths, const QString& switches = {}) {
        return AssemblerRunner::RunAssembler(state(), paths, switches,
                                             TestSupport::currentApp()->mainFrame());
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        // Cleared before and after a test, since a variable left set would steer the next test's
        // child.
        resetAssembler();
        // Replacing the pointer removes the previous test's folder. Cleanup leaves it in place, as
        // it may still need the family file.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() {
        resetAssembler();
#ifdef Q_OS_UNIX
        // A failed check must not leave the stand-in's children holding the test's output.
        if (QTest::currentTestFailed())
            for (const qint64 id : family(path("family"), m_children + 1))
                ::kill(static_cast<pid_t>(id), SIGKILL);
#endif
    }

    // The profile was cleared and no path is written, so the run ends before any process is
    // started.
    void anEmptyAssemblerPathStartsNothing() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Planted values show that a run refused this early leaves the earlier build output and
        // exit code untouched.
        state().buildOutput.text = "older";
        state().buildOutput.lastExitCode = 3;
        QCOMPARE(run({path("a.asm")}), 256);
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{"Need path to assembler under the Make/Settings Menu"});
        QCOMPARE(state().buildOutput.text, QByteArray("older"));
        QCOMPARE(state().buildOutput.lastExitCode, 3);
    }

    void aProgramThatCannotStartGives512_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("plain file") << QByteArray("not a program") << false;
        // The file may be executed but holds nothing the system can run, so the failure comes
        // later than a lack of permission would.
        QTest::newRow("executable text") << QByteArray("\x01\x02garbage", 9) << true;
        QTest::newRow("folder") << QByteArray("folder") << false;
    }

    void aProgramThatCannotStartGives512() {
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QString program = path("kelto");
        // The word "folder" is a marker for this branch, not file content. The empty content of
        // the first row writes nothing, so the path names no file.
        if (content == "folder")
            program = m_dir->path();
        else if (!content.isEmpty())
            QVERIFY(writeFile(program, content));
        if (executable)
            QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        ProfileKeys::apath.write(program);
        state().buildOutput.lastExitCode = 3;
        // 512 lies outside the exit codes, so a failed start can't be mistaken for an assembler
        // that ran and found errors.
        QCOMPARE(run({path("a.asm")}), 512);
        QCOMPARE(dialogs.messageTexts(), QStringList{"Create process failed"});
        QCOMPARE(state().buildOutput.lastExitCode, 3);
    }

    void eachPathIsOneArgumentAndTheSwitchesFollow_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("one path") << QStringList{"/p/hello.asm"} << "/s/l"
                                  << QStringList{"/p/hello.asm", "/s/l"};
        // The blanks must neither split the path nor add quotes to it.
        QTest::newRow("blanks in the path") << QStringList{"/my projects/hello world.asm"} << "/l"
                                            << QStringList{"/my projects/hello world.asm", "/l"};
        // Empty switches must add no argument at all, not an empty one.
        QTest::newRow("no switches")
            << QStringList{"/p/hello.asm"} << "" << QStringList{"/p/hello.asm"};
        QTest::newRow("source and target") << QStringList{"/p/main.asm", "/p/main.com"} << "/x"
                                           << QStringList{"/p/main.asm", "/p/main.com", "/x"};
    }

    void eachPathIsOneArgumentAndTheSwitchesFollow() {
        QFETCH(QStringList, paths);
        QFETCH(QString, switches);
        QFETCH(QStringList, arguments);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        useFakeAssembler();
        qputenv("FAKEKELTO_RECORD", path("record").toLocal8Bit());
        QCOMPARE(run(paths, switches), 0);
        // The assembler runs in the program's own current folder.
        QCOMPARE(recorded(path("record")), QStringList{QDir::currentPath()} + arguments);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void theOutputKeepsItsFirstBytes_data() {
        QTest::addColumn<qint64>("printed");
        // Counts the printed bytes without the lead-in; the buffer's limit of 32767 applies to
        // both together.
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("cut");
        // Six bytes of lead-in come before the printed ones.
        QTest::newRow("nothing") << qint64(0) << 0 << false;
        QTest::newRow("exactly the capacity") << qint64(32761) << 32761 << false;
        // With the lead-in this makes 32768 bytes, one over the limit, so the last is dropped and
        // the output is marked as cut.
        QTest::newRow("one byte more") << qint64(32762) << 32761 << true;
        // From here on kept exceeds what fits beside the lead-in, and the limit in the checks
        // decides: 32766 + 6 = 32772 bytes are cut to 32767.
        QTest::newRow("just below") << qint64(32766) << 32766 << true;
        QTest::newRow("exactly full") << qint64(32767) << 32767 << true;
        QTest::newRow("40000 bytes") << qint64(40000) << 32767 << true;
        // Far more than a pipe holds: the runner must go on reading what it discards, or the child
        // would block while writing and never end.
        QTest::newRow("100 MB") << qint64(100) * 1024 * 1024 << 32767 << true;
    }

    void theOutputKeepsItsFirstBytes() {
        QFETCH(qint64, printed);
        QFETCH(int, kept);
        QFETCH(bool, cut);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        useFakeAssembler();
        assemblerPrints(m_dir->path(), "\r\nHEAD");
        qputenv("FAKEKELTO_FLOOD", QByteArray::number(printed));
        // A code other than 0 shows that the result survives a long output.
        qputenv("FAKEKELTO_EXIT", "1");
        QCOMPARE(run({path("a.asm")}), 1);
        // For 40000 printed bytes this takes 32773, and the later cut to 32767 leaves the six of
        // the lead-in and 32761 of x.
        const QByteArray expected =
            (QByteArray("\r\nHEAD") + QByteArray(printed, 'x')).left(kept + 6);
        QCOMPARE(state().buildOutput.length(), std::min(kept + 6, 32767));
        QCOMPARE(state().buildOutput.text, expected.left(32767));
        QCOMPARE(state().buildOutput.lastExitCode, 1);
        QCOMPARE(state().buildOutput.cut, cut);
    }

    void aShortRunAfterALongOneLeavesNoOlderBytes() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        useFakeAssembler();
        qputenv("FAKEKELTO_FLOOD", "40000");
        run({path("a.asm")});
        QCOMPARE(state().buildOutput.length(), 32767);
        // Left set, it would add the long output to the second run as well.
        qunsetenv("FAKEKELTO_FLOOD");
        assemblerPrints(m_dir->path(), "\r\nshort\r\n");
        run({path("a.asm")});
        QCOMPARE(state().buildOutput.text, QByteArray("\r\nshort\r\n"));
        QVERIFY(!state().buildOutput.cut);
        // The third run prints nothing, so the output must become empty instead of keeping the
        // second run's text.
        qunsetenv("FAKEKELTO_OUTPUT");
        run({path("a.asm")});
        QCOMPARE(state().buildOutput.length(), 0);
    }

    void theExitCodeIsTheResult_data() {
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<int>("result");
        QTest::newRow("clean") << QByteArray("0") << 0;
        QTest::newRow("errors") << QByteArray("1") << 1;
        // The highest code a Unix process can return, right below the runner's own 256.
        QTest::newRow("255") << QByteArray("255") << 255;
    }

    void theExitCodeIsTheResult() {
        QFETCH(QByteArray, exitCode);
        QFETCH(int, result);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        useFakeAssembler();
        qputenv("FAKEKELTO_EXIT", exitCode);
        QCOMPARE(run({path("a.asm")}), result);
        QCOMPARE(state().buildOutput.lastExitCode, result);
    }

    void aCrashIsANegativeResult() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        useFakeAssembler();
        assemblerPrints(m_dir->path(), "\r\nbefore the crash\r\n");
        qputenv("FAKEKELTO_CRASH", "1");
        const int result = run({path("a.asm")});
        // The top bit marks the crash and the low bits carry the signal. On Linux SIGABRT is 6,
        // giving 0x80000006, which is negative as an int.
        QCOMPARE(result, static_cast<int>(0x80000000u | SIGABRT));
        QVERIFY(result < 0);
        QCOMPARE(state().buildOutput.text, QByteArray("\r\nbefore the crash\r\n"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void aHungAssemblerIsStoppedFromTheRunningWindow_data() {
        QTest::addColumn<QByteArray>("hang");
        QTest::newRow("ends when asked") << QByteArray("1");
        QTest::newRow("ignores the request and is killed") << QByteArray("deaf");
    }

    void aHungAssemblerIsStoppedFromTheRunningWindow() {
        QFETCH(QByteArray, hang);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        useFakeAssembler();
        assemblerPrints(m_dir->path(), "\r\npartial\r\n");
        qputenv("FAKEKELTO_HANG", hang);
        // The stand-in leaves its listing once it has printed.
        qputenv("FAKEKELTO_MAKE", "lst");
        int codeWhileRunning = 0;
        RunningWindowWatcher watcher(
            [&](QWidget& window) {
                // Read from inside the run, because the final result replaces it once the run is
                // over.
                codeWhileRunning = state().buildOutput.lastExitCode;
                pressStop(window);
            },
            [this] { return QFile::exists(path("a.lst")); });
        // An empty assembler path gives 256 too; the message checked below tells the two apart.
        QCOMPARE(run({path("a.asm")}), 256);
        // The watcher's timer fired during the run: the event loop kept going.
        QVERIFY(watcher.seen);
        QCOMPARE(codeWhileRunning, 259);
        QCOMPARE(dialogs.messageTexts(), QStringList{"Assembler stopped"});
        QCOMPARE(state().buildOutput.text, QByteArray("\r\npartial\r\n"));
        QVERIFY(!runningWindow());
    }

    void aStoppedRunLeavesNothingItStartedRunning_data() {
        QTest::addColumn<QByteArray>("hang");
        QTest::newRow("ends when asked") << QByteArray("1");
        QTest::newRow("ignores the request") << QByteArray("deaf");
    }

    void aStoppedRunLeavesNothingItStartedRunning() {
#ifndef Q_OS_UNIX
        QSKIP("the stand-in starts children where processes fork");
#else
        QFETCH(QByteArray, hang);
        // Set before the first check that can fail, so that cleanup finds the right number of ids.
        m_children = 3;
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        useFakeAssembler();
        assemblerPrints(m_dir->path(), "\r\npartial\r\n");
        qputenv("FAKEKELTO_HANG", hang);
        // Children that ignore the request to end and hold the output pipe, as a wrapper's
        // own programs may.
        qputenv("FAKEKELTO_SPAWN", QByteArray::number(m_children));
        qputenv("FAKEKELTO_FAMILY", path("family").toLocal8Bit());
        // The stand-in names its family before it prints, and leaves its listing after.
        qputenv("FAKEKELTO_MAKE", "lst");
        // Filled by the watcher's condition and used after the run, so it is declared before the
        // watcher that refers to it.
        QList<qint64> ids;
        RunningWindowWatcher watcher([](QWidget& window) { pressStop(window); },
                                     [&] {
                                         ids = family(path("family"), m_children + 1);
                                         return !ids.isEmpty() && QFile::exists(path("a.lst"));
                                     });
        // The children hold the output pipe open, so a run that waited for the end of the output
        // while they lived would not return.
        QCOMPARE(run({path("a.asm")}), 256);
        QVERIFY(watcher.seen);
        QCOMPARE(dialogs.messageTexts(), QStringList{"Assembler stopped"});
        QCOMPARE(state().buildOutput.text, QByteArray("\r\npartial\r\n"));
        // Polled, since a killed process may take a moment to disappear.
        QTRY_VERIFY(std::none_of(ids.begin(), ids.end(), isRunning));
#endif
    }

    void enterLeavesTheRunGoingAndEscapeStopsIt() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        useFakeAssembler();
        qputenv("FAKEKELTO_HANG", "1");
        // Stays -1 if the watcher never acts, which the check for 0 below then catches.
        int stopsAfterEnter = -1;
        RunningWindowWatcher watcher([&](QWidget& window) {
            QSignalSpy stops(&window, SIGNAL(stopRequested()));
            // Keys go where the user's keys would: to the window's focus, else the window.
            QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
            // Counted before Escape is pressed, so that its own request is not included.
            stopsAfterEnter = static_cast<int>(stops.count());
            QTest::keyClick(focus, Qt::Key_Escape);
        });
        QCOMPARE(run({path("a.asm")}), 256);
        QCOMPARE(stopsAfterEnter, 0);
        QCOMPARE(dialogs.messageTexts(), QStringList{"Assembler stopped"});
    }

    // The first two columns say what lies in each place: "program", "text" or nothing. The third
    // names the place whose program must have run, and is empty when none can.
    void aNameWithoutFolderIsLookedForHereThenOnThePath_data() {
        QTest::addColumn<QString>("here");
        QTest::addColumn<QString>("onPath");
        QTest::addColumn<QString>("ran");
        QTest::newRow("in the current folder") << "program"
                                               << ""
                                               << "here";
        QTest::newRow("on the path") << ""
                                     << "program"
                                     << "path";
        QTest::newRow("in both: the current folder first") << "program"
                                                           << "program"
                                                           << "here";
        // The plain file lacks the permission to execute, so the search must pass over it and go
        // on to the path.
        QTest::newRow("a file here that is no program") << "text"
                                                        << "program"
                                                        << "path";
        QTest::newRow("nowhere") << ""
                                 << ""
                                 << "";
    }

    void aNameWithoutFolderIsLookedForHereThenOnThePath() {
        QFETCH(QString, here);
        QFETCH(QString, onPath);
        QFETCH(QString, ran);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // Each place holds a different stand-in, which records into a file of its own.
        QDir(m_dir->path()).mkpath("work");
        QDir(m_dir->path()).mkpath("bin");
        // QFile::copy takes the permissions along, so the copy can be executed.
        if (here == "program")
            QVERIFY(QFile::copy(TestSupport::helperPath("helper_fakekelto"), path("work/kelto")));
        else if (here == "text")
            QVERIFY(writeFile(path("work/kelto"), "not a program"));
        if (onPath == "program")
            QVERIFY(QFile::copy(TestSupport::helperPath("helper_program"), path("bin/kelto")));
        qputenv("FAKEKELTO_RECORD", path("ran-here").toLocal8Bit());
        const TestSupport::ScopedVariable record("HELPER_PROGRAM_RECORD",
                                                 path("ran-on-path").toLocal8Bit());
        // The test's folder goes in front of the existing path and so is searched first. The row
        // "nowhere" needs the rest of the path to hold no program called kelto.
        const TestSupport::ScopedVariable search("PATH",
                                                 path("bin").toLocal8Bit() + ':' + qgetenv("PATH"));
        const QString previousFolder = QDir::currentPath();
        QDir::setCurrent(path("work"));
        ProfileKeys::apath.write("kelto");
        const int result = run({path("a.asm")});
        // Changed back before the checks, since a failed one returns at once and would leave later
        // tests in this folder.
        QDir::setCurrent(previousFolder);
        QCOMPARE(QFile::exists(path("ran-here")), ran == "here");
        QCOMPARE(QFile::exists(path("ran-on-path")), ran == "path");
        // Both helpers end with 0 when no exit code is set, so the record files, not the result,
        // tell which one ran.
        QCOMPARE(result, ran.isEmpty() ? 512 : 0);
        QCOMPARE(dialogs.messageTexts(),
                 ran.isEmpty() ? QStringList{"Create process failed"} : QStringList{});
    }

    void aMinimisedMainWindowIsRestored() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        useFakeAssembler();
        started.frame().showMinimized();
        // The window system may minimise with a delay; without this wait the run could begin on a
        // window that is still open and prove nothing.
        QTRY_VERIFY(started.frame().isMinimized());
        run({path("a.asm")});
        QVERIFY(!started.frame().isMinimized());
    }
};

VKELTO_TEST_MAIN(TestAssemblerRunner)
#include "tst_assemblerrunner.moc"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BuildTestSupport.h"
#include "TestMain.h"

using namespace BuildTestSupport;

// DOS programs run under DOSBox for real: the kelto-dosbox wrapper built with the program
// runs .COM programs assembled here with nasm, in DOSBox with no display.
class TestDosRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static QString wrapper() { return QDir(VKELTO_BUILD_DIR).filePath("kelto-dosbox"); }

    // A program that prints "HELLO FROM DOS" and its command line and ends with the given
    // errorlevel; with waitsForKey it first waits for a key.
    QString assemble(const QString& name, int errorlevel = 3, bool waitsForKey = false) const {
        const QString source = path(name + ".asm");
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
        if (!nasm.waitForFinished() || nasm.exitCode() != 0)
            qWarning() << "nasm failed:" << nasm.readAllStandardError();
        return path(name);
    }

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
        if (!process.waitForFinished(90000))
            return run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("nasm").isEmpty())
            QSKIP("nasm is not installed: no DOS programs to run");
        if (QStandardPaths::findExecutable("dosbox").isEmpty())
            QSKIP("dosbox is not installed");
        // DOSBox keeps its configuration under HOME; with no display it must still run.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qunsetenv("DISPLAY");
        qputenv("SDL_VIDEODRIVER", "dummy");
        qunsetenv("KELTO_DOSBOX_TIMEOUT");
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The wrapper ends with the program's errorlevel, and prints what it wrote only when
    // capturing; with nothing to say of its own on standard error.
    void theProgramsErrorlevelIsTheExitStatus_data() {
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
        QTest::newRow("captured") << "hello.com" << 3 << QStringList{"--capture"} << QStringList{}
                                  << "HELLO FROM DOS\n";
        QTest::newRow("errorlevel 0")
            << "hello.com" << 0 << QStringList{"--capture"} << QStringList{} << "HELLO FROM DOS\n";
        QTest::newRow("errorlevel 255 of the program's own")
            << "hello.com" << 255 << QStringList{"--capture"} << QStringList{}
            << "HELLO FROM DOS\n";
        QTest::newRow("name longer than 8.3")
            << "hello-world program.com" << 3 << QStringList{"--capture"} << QStringList{}
            << "HELLO FROM DOS\n";
        QTest::newRow("name of nine letters") << "abcdefghi.com" << 3 << QStringList{"--capture"}
                                              << QStringList{} << "HELLO FROM DOS\n";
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
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.output, output);
        QCOMPARE(run.status, errorlevel);
        // Nothing is left beside the program: the 8.3 copy lived elsewhere.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{name, name + ".asm"}));
    }

    // A program that does not run to its end gives status 255 and says why in a last line
    // on standard error that starts with the wrapper's name.
    void aRunThatFailsSaysSoOnStandardError_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing program")
            << "" << QStringList{"%1/nope.com"}
            << "DOS could not start the program: %1/nope.com does not exist";
        QTest::newRow("no program file")
            << "hello.bin" << QStringList{"%1/hello.bin"}
            << "DOS could not start the program: Illegal command: hello.bin (DOS runs only "
               ".COM, .EXE and .BAT files)";
        QTest::newRow("extension DOS cannot hold")
            << "hello.comx" << QStringList{"%1/hello.comx"}
            << "DOS could not start the program: Illegal command: hello.comx (DOS runs only "
               ".COM, .EXE and .BAT files)";
        QTest::newRow("redirection in an argument")
            << "hello.com" << QStringList{"%1/hello.com", "a>b"}
            << "DOS could not start the program: DOS cannot pass on the argument a>b";
        QTest::newRow("program that waits for a key")
            << "key.com" << QStringList{"--capture", "--timeout", "2", "%1/key.com"}
            << "the program did not end within 2 seconds and was stopped: with no window it "
               "gets no keys, so one that waits for a key never ends";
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
        QCOMPARE(run.errors.split('\n', Qt::SkipEmptyParts).last(),
                 "kelto-dosbox: " + reason.replace("%1", m_dir->path()));
    }
};

VKELTO_TEST_MAIN(TestDosRun)
#include "tst_dosrun.moc"

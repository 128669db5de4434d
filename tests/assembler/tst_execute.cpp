/*
 * Runs the Execute and Dump commands through the command router and checks what a small recording
 * helper program saw of its own start. Copies of the helper go under a temporary folder, and
 * environment variables tell it where to write its record and how to behave. A test starts the
 * application first, because app() and state() dereference the running instance, then enters a
 * program as built and issues the command. The current folder and the environment belong to the
 * whole process, so init and cleanup set and restore them around a test.
 */
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "BuildTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/CommandWords.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/DocumentManager.h"

using namespace BuildTestSupport;

// Execute runs the program of the last clean build, directly or through the "Run with:"
// program, in the program's folder; Dump starts the dump tool when it is there.
class TestExecute : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousFolder;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static AppState& state() { return app().state(); }

    // A copy of the recording program at the given place in the temporary folder.
    QString placeProgram(const QString& name) const {
        // QFile::copy does not create folders, so "p/prog" needs "p" made first. It does not
        // overwrite either: a second call with the same name leaves the earlier copy in place.
        QDir(m_dir->path()).mkpath(QFileInfo(path(name)).path());
        QFile::copy(TestSupport::helperPath("helper_program"), path(name));
        return path(name);
    }

    // Puts the state in the shape a clean build leaves: the program's path in the first file slot,
    // as bytes in the local encoding, and the built flag set.
    static void setProgram(const QString& program) {
        WorkspaceRecord::setText(state().workspace.files[0], program.toLocal8Bit());
        state().workspace.built = 1;
    }

    // Opens a new document on each call. The tests of failing starts ignore the result and look at
    // the message shown instead.
    static bool execute() {
        app().documents().OnFileNew();
        return app().router().execute(Cmd::Execute);
    }

    // The first entry is the folder the helper ran in, and its arguments follow. A direct run
    // records the folder and an empty string, two entries; the dump tool records the folder alone.
    QStringList record() const { return recorded(path("record")); }

private slots:
    void init() {
        TestSupport::clearProfile();
        // Replacing the pointer deletes the previous test's folder, with the programs and records
        // in it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_previousFolder = QDir::currentPath();
        qputenv("HELPER_PROGRAM_RECORD", path("record").toLocal8Bit());
        qunsetenv("HELPER_PROGRAM_EXIT");
    }

    void cleanup() {
        // Done before the next init deletes the temporary folder; otherwise the process would
        // stand in a folder that is gone, and the next test would save that one to return to.
        QDir::setCurrent(m_previousFolder);
        for (const char* name : {"HELPER_PROGRAM_RECORD", "HELPER_PROGRAM_EXIT",
                                 "HELPER_PROGRAM_HANG", "HELPER_PROGRAM_GROUP"})
            qunsetenv(name);
    }

    void nothingRunsUntilABuildSucceeded() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // The program exists and is recorded, so it is the flag, at 0, that makes the command
        // refuse, and it does so without a message.
        WorkspaceRecord::setText(state().workspace.files[0], placeProgram("p/prog").toLocal8Bit());
        state().workspace.built = 0;
        QVERIFY(!execute());
        QVERIFY(!QFile::exists(path("record")));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void theProgramRunsInItsFolderAndItsStatusIsShown_data() {
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << QByteArray("0") << "Return value 0x0";
        // The status is shown in lower-case hexadecimal: 42 is 2 * 16 + 10, hence 0x2a.
        QTest::newRow("non-zero") << QByteArray("42") << "Return value 0x2a";
    }

    void theProgramRunsInItsFolderAndItsStatusIsShown() {
        QFETCH(QByteArray, exitCode);
        QFETCH(QString, shown);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        qputenv("HELPER_PROGRAM_EXIT", exitCode);
        setProgram(placeProgram("p/prog"));
        const QString before = QDir::currentPath();
        QVERIFY(execute());
        QCOMPARE(record(), (QStringList{path("p"), ""}));
        QCOMPARE(dialogs.messageTexts(), QStringList{shown});
        QCOMPARE(QDir::currentPath(), before);
    }

    void aNameWithoutFolderRunsInTheCurrentFolder() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        placeProgram("prog");
        QDir::setCurrent(m_dir->path());
        setProgram("prog");
        execute();
        QCOMPARE(record(), (QStringList{m_dir->path(), ""}));
        QCOMPARE(QDir::currentPath(), m_dir->path());
        QCOMPARE(dialogs.messageTexts(), QStringList{"Return value 0x0"});
    }

    // The window manager centres the title between the window's controls, an icon on one side
    // and three buttons on the other, and cuts what does not fit: the box of a short status
    // leaves room for three controls on either side of its title, each a square as high as a
    // title bar, which is half as high again as a line of its bold text.
    void theResultBoxShowsItsTitleWhole() {
        TestSupport::StartedApp started;
        setProgram(placeProgram("p/prog"));
        QString title;
        QString text;
        int width = 0;
        QTimer answer;
        // execute() does not return while the box is open, so a timer started beforehand finds the
        // box from inside its event loop. A tick that finds no visible message box leaves the work
        // to the next.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped first so that no later tick handles the box again; the values are copied
            // before the click that closes it.
            answer.stop();
            title = box->windowTitle();
            text = box->text();
            width = box->width();
            box->button(QMessageBox::Ok)->click();
        });
        answer.start(5);
        QVERIFY(execute());
        QCOMPARE(text, QString("Return value 0x0"));
        QCOMPARE(title, QString("vkelto"));
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const QFontMetrics metrics(font);
        // Three squares on either side make six. With a font height of 17 a square is 17 * 3 / 2 =
        // 25 in whole numbers, so the box must be at least 150 wider than the title.
        QVERIFY2(width >= metrics.horizontalAdvance(title) + 6 * (metrics.height() * 3 / 2),
                 qPrintable(QString::number(width)));
    }

    void aProgramStoppedByTheUserSaysSo() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        qputenv("HELPER_PROGRAM_HANG", "1");
        setProgram(placeProgram("p/prog"));
        // The second function holds once the helper has written both entries of its record, which
        // tells a running program from one that is still starting.
        RunningWindowWatcher watcher([](QWidget& window) { pressStop(window); },
                                     [this] { return record().size() == 2; });
        QVERIFY(execute());
        QVERIFY(watcher.seen);
        QCOMPARE(dialogs.messageTexts(), QStringList{"Program stopped"});
    }

    void theProgramLeadsAProcessGroupOfItsOwn() {
#ifndef Q_OS_UNIX
        QSKIP("process groups are a Unix matter");
#else
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        qputenv("HELPER_PROGRAM_GROUP", path("group").toLocal8Bit());
        setProgram(placeProgram("p/prog"));
        QVERIFY(execute());
        const QStringList group = recorded(path("group"));
        QCOMPARE(group.size(), 3);
        // Its process id is its group's and its session's.
        QCOMPARE(group.at(1), group.at(0));
        // A session id equal to the process id makes the program a session leader, which a process
        // group of its own would not do by itself.
        QCOMPARE(group.at(2), group.at(0));
#endif
    }

    void aProgramThatCannotStartShowsTheErrorNumber_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("error");
        QTest::newRow("empty") << "" << ENOENT;
        QTest::newRow("missing") << "p/missing.com" << ENOENT;
        QTest::newRow("not executable") << "p/hello.com" << EACCES;
    }

    void aProgramThatCannotStartShowsTheErrorNumber() {
        QFETCH(QString, program);
        QFETCH(int, error);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QDir(m_dir->path()).mkpath("p");
        // Written as a plain file without execute permission, so that starting it fails with
        // EACCES rather than ENOENT.
        writeFile(path("p/hello.com"), "\x90");
        // path("") would be the temporary folder itself, so an empty name is passed on as it is.
        setProgram(program.isEmpty() ? program : path(program));
        execute();
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{QString("Error trying to execute... %1").arg(error)});
        // The next start that works reports its status alone.
        setProgram(placeProgram("p/prog"));
        execute();
        QCOMPARE(dialogs.lastMessage().text, QString("Return value 0x0"));
    }

    void theRunWithFieldIsSplitAsAShellSplitsIt_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks only") << " \t " << QStringList{};
        QTest::newRow("words") << "  dosbox   -exit\t-fast "
                               << QStringList{"dosbox", "-exit", "-fast"};
        QTest::newRow("single quotes")
            << "run 'two words' 'a \"b\" \\c'" << QStringList{"run", "two words", "a \"b\" \\c"};
        // Inside double quotes a backslash goes away before a double quote or another backslash,
        // but stays before the d. Inside single quotes, in the row above, it stays as well.
        QTest::newRow("double quotes") << "run \"two words\" \"a \\\"b\\\" \\\\c \\d\""
                                       << QStringList{"run", "two words", "a \"b\" \\c \\d"};
        // Parts that touch make one word: pre, fix and ed join to prefixed. A backslash outside
        // quotes keeps the blank after it in the word.
        QTest::newRow("joined parts")
            << "run pre'fix'\"ed\" it\\ self" << QStringList{"run", "prefixed", "it self"};
        QTest::newRow("empty quoted word") << "run '' \"\"" << QStringList{"run", "", ""};
        QTest::newRow("nothing expanded")
            << "run $HOME *.com ;x |y `z`"
            << QStringList{"run", "$HOME", "*.com", ";x", "|y", "`z`"};
        QTest::newRow("unclosed quote") << "run 'open end" << QStringList{"run", "open end"};
        // The three touching parts 'it', \' and 's' give it's. The Make Settings dialog writes a
        // chosen runner path with a single quote in this form.
        QTest::newRow("quoted single quote") << "'it'\\''s'" << QStringList{"it's"};
    }

    void theRunWithFieldIsSplitAsAShellSplitsIt() {
        QFETCH(QString, field);
        QFETCH(QStringList, words);
        QCOMPARE(splitCommandWords(field), words);
    }

    void theRunWithProgramGetsTheProgramAsItsLastArgument_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("program alone") << "" << QStringList{};
        QTest::newRow("with options") << " -exit  --fast" << QStringList{"-exit", "--fast"};
        QTest::newRow("quoted words") << " -c 'two words' \"and three more\""
                                      << QStringList{"-c", "two words", "and three more"};
        // A shell would end the command at the semicolon and replace $HOME; here both must arrive
        // letter for letter.
        QTest::newRow("no shell") << " ;touch $HOME|x" << QStringList{";touch", "$HOME|x"};
    }

    void theRunWithProgramGetsTheProgramAsItsLastArgument() {
        QFETCH(QString, words);
        QFETCH(QStringList, arguments);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // The folder's blank makes the quotes necessary. The row's words are appended straight
        // after the closing quote, so they bring their own leading blank.
        ProfileKeys::runner.write("'" + placeProgram("dos box/runner") + "'" + words);
        QDir(m_dir->path()).mkpath("p");
        writeFile(path("p/HELLO.com"), "\x90");
        setProgram(path("p/HELLO.com"));
        execute();
        // The helper plays the runner here, so the record shows that the runner starts in the
        // folder of HELLO.com and not in its own.
        QCOMPARE(record(), QStringList{path("p")} + arguments + QStringList{path("p/HELLO.com")});
        QCOMPARE(dialogs.messageTexts(), QStringList{"Return value 0x0"});
    }

    // A relative name, even one that starts like an option, reaches the runner as the path of
    // the file it names.
    void theRunWithProgramGetsTheProgramAsAnAbsolutePath_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("folder");
        QTest::newRow("in the current folder") << "-x.com"
                                               << "";
        QTest::newRow("in a folder below it") << "p/-y.com"
                                              << "p";
    }

    void theRunWithProgramGetsTheProgramAsAnAbsolutePath() {
        QFETCH(QString, program);
        QFETCH(QString, folder);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        ProfileKeys::runner.write(placeProgram("runner") + " -exit");
        QDir(m_dir->path()).mkpath("p");
        writeFile(path(program), "\x90");
        QDir::setCurrent(m_dir->path());
        setProgram(program);
        execute();
        // For "-x.com" the folder is the temporary folder itself. The full path no longer begins
        // with a dash, so the runner cannot take it for an option.
        QCOMPARE(record(), (QStringList{path(folder), "-exit", path(program)}));
        QCOMPARE(dialogs.messageTexts(), QStringList{"Return value 0x0"});
    }

    void aRunWithProgramThatDoesNotExistShowsTheErrorNumber() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        ProfileKeys::runner.write("no-such-runner-program -exit");
        setProgram(placeProgram("p/prog"));
        execute();
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{QString("Error trying to execute... %1").arg(ENOENT)});
        // The program itself could run, so the missing record shows that it is not started
        // directly in place of the absent runner.
        QVERIFY(!QFile::exists(path("record")));
    }

    void dumpStartsTheToolWhenItIsThere() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QDir::setCurrent(m_dir->path());
        app().documents().OnFileNew();
        // The tool is looked for as tools/dump below the current folder. While it is absent the
        // command still succeeds and starts nothing.
        QVERIFY(app().router().execute(Cmd::Dump));
        QVERIFY(!QFile::exists(path("record")));
        placeProgram("tools/dump");
        QVERIFY(app().router().execute(Cmd::Dump));
        // The command can return before the tool has written its record, so the record is polled
        // for.
        QTRY_VERIFY(record().size() == 1);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void theDumpToolRunsApartFromOurProcessGroup() {
#ifndef Q_OS_UNIX
        QSKIP("process groups are a Unix matter");
#else
        TestSupport::StartedApp started;
        qputenv("HELPER_PROGRAM_GROUP", path("group").toLocal8Bit());
        QDir::setCurrent(m_dir->path());
        placeProgram("tools/dump");
        app().documents().OnFileNew();
        QVERIFY(app().router().execute(Cmd::Dump));
        QTRY_VERIFY(recorded(path("group")).size() == 3);
        const QStringList group = recorded(path("group"));
        // A signal sent to our whole group, such as the one for Ctrl+C in a terminal, must not
        // reach the tool. Unlike Execute's program, it need not lead its group for that.
        QVERIFY(group.at(1).toLongLong() != ::getpgrp());
        QVERIFY(group.at(2).toLongLong() != ::getsid(0));
#endif
    }
};

VKELTO_TEST_MAIN(TestExecute)
#include "tst_execute.moc"

/*
 * Sets a recording helper as the assembler, and in the first test also as the runner, then
 * compares the arguments it wrote down with the paths the application was given. The helper is
 * steered by environment variables, which it inherits from this process, so they have to be set
 * before the command that starts it. The first test assembles a source and then executes the
 * resulting program, recording each run in a file of its own. The second has the helper close its
 * output early and checks that the output, the exit code and the record are all complete.
 */
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/CBuildWindow.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "platform/ProfileKeys.h"

// Paths with characters a shell would act on reach the assembler and the program Execute runs
// as one argument each, character for character; and an assembler that closes its output
// before it ends is still waited for.
class TestUnusualPaths : public QObject {
    Q_OBJECT

    static constexpr const char* kSteering[] = {"RECORDER_FILE", "RECORDER_OUTPUT",
                                                "RECORDER_CLOSE_EARLY", "RECORDER_MAKE_COM",
                                                "RECORDER_EXIT"};

    // Each argument in the record ends with a zero byte, which no argument can contain, so line
    // breaks and quotes inside one survive. A record that cannot be opened gives an empty list.
    static QStringList recorded(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments;
        for (const QByteArray& argument : file.readAll().split('\0'))
            arguments << QString::fromLocal8Bit(argument);
        // Splitting "a\0b\0" gives "a", "b" and an empty piece; that last piece is no argument.
        arguments.removeLast(); // after the last terminator
        return arguments;
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QVERIFY(TestSupport::writeFile(path, bytes));
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        // The variables belong to the whole test process, so values left by one row or test would
        // steer the helper in the next.
        for (const char* name : kSteering)
            qunsetenv(name);
        // Written after the profile is cleared, or the setting would be lost again.
        ProfileKeys::apath.write(TestSupport::helperPath("helper_recorder"));
    }

    void eachPathIsOneArgument_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "my project"
                                << "hello world.asm";
        QTest::newRow("quotes") << "it's \"here\""
                                << "say \"hi\" 'now'.asm";
        // If a shell read this name, its commands would create a file called "injected"; the end
        // of the test looks for that file.
        QTest::newRow("shell words") << "a;b&c|d"
                                     << "x; touch injected; $(touch injected) `touch injected`.asm";
        QTest::newRow("line breaks") << "two\nlines"
                                     << "new\nline\r.asm";
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("grüße") << QString::fromUtf8("wörter ☺.asm");
        QTest::newRow("leading dash") << "-rf"
                                      << "--help.asm";
    }
    void eachPathIsOneArgument() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir(folder));
        const QString source = QDir(root.filePath(folder)).filePath(name);
        writeFile(source, "\tMOV AX, BX\r\n");
        // Every name in the table ends in "asm", so cutting three characters turns "hello
        // world.asm" into "hello world.com".
        const QString program = source.left(source.size() - 3) + "com";

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        QVERIFY(started.app().documents().OpenDocumentFile(source));
        qputenv("RECORDER_FILE", root.filePath("assembled").toLocal8Bit());
        // Asks the helper to leave a .com file, which the Execute step further down needs.
        qputenv("RECORDER_MAKE_COM", "1");
        dialogs.handleDialog([](QDialog&) { return int(QDialog::Accepted); });
        QVERIFY(started.app().router().execute(Cmd::Assemble));
        const QStringList assembled = recorded(root.filePath("assembled"));
        QVERIFY(!assembled.isEmpty());
        // Only the first argument has to be the source; others may follow it.
        QCOMPARE(assembled.first(), source);
        QVERIFY(QFileInfo::exists(program));

        ProfileKeys::runner.write(
            QString("\"%1\"").arg(TestSupport::helperPath("helper_recorder")));
        // A second record file keeps the arguments of this run apart from those of the assembler.
        qputenv("RECORDER_FILE", root.filePath("executed").toLocal8Bit());
        qunsetenv("RECORDER_MAKE_COM");
        QVERIFY(started.app().router().execute(Cmd::Execute));
        // The whole list is compared here: the program's path must arrive as the one and only
        // argument.
        QCOMPARE(recorded(root.filePath("executed")), QStringList{program});
        QCOMPARE(dialogs.lastMessage().text, QString("Return value 0x0"));

        QVERIFY(dialogs.unexpected.isEmpty());
        // The file is looked for in the current folder, the root and the source's folder, since a
        // relative name would land wherever the command happened to run.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("injected")));
        QVERIFY(!QFileInfo::exists(root.filePath("injected")));
        QVERIFY(!QFileInfo::exists(root.filePath(folder + "/injected")));
    }

    void anAssemblerThatClosesItsOutputEarlyIsWaitedFor() {
        QTemporaryDir root;
        const QString source = root.filePath("main.asm");
        writeFile(source, "\tMOV AX, BX\r\n");
        // The text contains one error line, which is why the window is expected to list one
        // message, and its total of one error agrees with the exit code 1 set below.
        const QByteArray output =
            "\r\nMAIN.ASM(1): Error: 02h  Bad operand\r\n\r\n"
            "Symbol space free: 100\r\nTotal errors: 1\r\nTotal diagnostics: 0\r\n";
        qputenv("RECORDER_OUTPUT", output);
        qputenv("RECORDER_CLOSE_EARLY", "1");
        qputenv("RECORDER_EXIT", "1");
        qputenv("RECORDER_FILE", root.filePath("assembled").toLocal8Bit());

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        QVERIFY(started.app().documents().OpenDocumentFile(source));
        // Stays -1 if the window never appears, so that cannot pass for an empty list.
        int listed = -1;
        // The messages are counted while the window exists; rejecting it then lets the command
        // finish.
        dialogs.handleDialog([&listed](QDialog& window) {
            listed = window.findChild<QListWidget*>(CBuildWindow::Control::Messages)->count();
            return int(QDialog::Rejected);
        });
        QVERIFY(started.app().router().execute(Cmd::Assemble));
        QCOMPARE(dialogs.dialogsShown, QStringList{CBuildWindow::Control::Dialog});
        QCOMPARE(listed, 1);
        QCOMPARE(started.app().state().buildOutput.text, output);
        QCOMPARE(started.app().state().buildOutput.lastExitCode, 1);
        // The record is written after the output was closed: the run lasted until the end.
        QCOMPARE(recorded(root.filePath("assembled")).value(0), source);
    }
};

VKELTO_TEST_MAIN(TestUnusualPaths)
#include "tst_unusualpaths.moc"

/*
 * Runs the Make Settings, Assemble and Execute commands against a real DOSBox and checks the
 * dialogs, the stored settings and the files that result. A test writes its profile settings
 * first, then creates the StartedApp, then queues in ScriptedDialogs the answers that dialogs will
 * get, and last starts the command, which runs the queued handler while its dialog is open.
 * Handlers copy what they read into variables of the test, so that it can be compared after the
 * dialog has closed. The environment set in initTestCase() holds for the whole class, while the
 * profile and the project folder are renewed by init().
 */
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BuildTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/CBuildWindow.h"
#include "assembler/CMakeSettingsDialog.h"
#include "assembler/CNoErrorsDialog.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"

// The DOS assembler under DOSBox, for real: the kelto-dosbox wrapper built with the program
// runs a DOS stand-in for KELTO.EXE (assembled with nasm) in DOSBox with no window and no
// display, driven by the program's own commands.
class TestDosBox : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Replaced by init() before each test and each data row, so that a hello.com left by one run
    // cannot satisfy the next. Replacing the pointer also removes the old folder from disk.
    std::unique_ptr<QTemporaryDir> m_dir;

    // A folder with a blank in its name, as DOS could not name it.
    QString project() const { return QDir(m_dir->path()).filePath("my project"); }
    QString path(const QString& name) const { return QDir(project()).filePath(name); }
    static QString standIn() { return QStringLiteral(VKELTO_STANDIN_DIR); }
    static QString wrapper() { return QDir(VKELTO_BUILD_DIR).filePath("kelto-dosbox"); }
    // The pointer is used unchecked, so the tests call this only after they have created their
    // StartedApp.
    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static bool run(int command) { return app().router().execute(command); }

    // Call this before creating the StartedApp, as the tests do. A test that needs another
    // KELTO.EXE folder overwrites the second setting afterwards.
    void useDosBoxAssembler() const {
        ProfileKeys::apath.write(wrapper());
        ProfileKeys::keltodir.write(standIn());
    }

    // The file must be on disk before the document manager is asked to open it, and it goes into
    // the project folder that init() has made.
    CKeltoDoc* openSource(const QString& name, const QByteArray& text) const {
        BuildTestSupport::writeFile(path(name), text);
        return app().documents().OpenDocumentFile(path(name));
    }

    static QStringList listed(QDialog& buildWindow) {
        QStringList lines;
        auto* list = buildWindow.findChild<QListWidget*>(CBuildWindow::Control::Messages);
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }

    // Assemble as the toolbar button starts it.
    static void assemble() {
        CMainFrame& frame = *app().mainFrame();
        // The action states are refreshed by hand before isEnabled() is read. trigger() does
        // nothing on a disabled action, so without the check below a disabled button would only
        // show up later as a missing dialog.
        frame.refreshIdleState();
        QAction* button = frame.action(Cmd::Assemble);
        QVERIFY(button->isEnabled());
        button->trigger();
    }

private slots:
    // A QSKIP in this function skips all tests of the class, not only the setup.
    void initTestCase() {
        if (standIn().isEmpty())
            QSKIP("nasm was not found when the tests were built: no DOS stand-in assembler");
        if (QStandardPaths::findExecutable("dosbox").isEmpty())
            QSKIP("dosbox is not installed");
        TestSupport::runDosBoxWithoutDisplay(m_home.path());
        // A DOSBox that never ends fails the test instead of holding it.
        qputenv("KELTO_DOSBOX_TIMEOUT", "60");
        // The tests run from their own folder, so the wrapper is found on the PATH.
        qputenv("PATH", QByteArray(VKELTO_BUILD_DIR) + ":" + qgetenv("PATH"));
    }

    // aMissingPieceIsReportedInTheBuildWindow sets KELTO_DOSBOX and leaves it set, so it is
    // removed here; otherwise the next test would look for DOSBox in a folder that is gone.
    void init() {
        TestSupport::clearProfile();
        qunsetenv("KELTO_DOSBOX");
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_dir->path()).mkdir("my project"));
    }

    void theDosBoxBoxPutsTheWrapperInPlaceAndAsksForKelto() {
        // An assembler other than the wrapper makes the box start clear and gives it a value to
        // bring back when it is cleared.
        ProfileKeys::apath.write("/opt/kelto/kelto");
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        app().documents().OnFileNew();
        dialogs.cancelChoice();
        dialogs.choosePaths({standIn()});
        dialogs.handleDialog([](QDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>(CMakeSettingsDialog::Control::DosBox);
            auto* assembler = dialog.findChild<QLineEdit*>(CMakeSettingsDialog::Control::Assembler);
            auto* folder = dialog.findChild<QLineEdit*>(CMakeSettingsDialog::Control::KeltoFolder);
            // QVERIFY and QCOMPARE leave a function with a plain return, which the handler cannot
            // use because it returns a dialog code. In this inner function a failed check ends the
            // checks only, and the dialog still gets its answer.
            [&] {
                QVERIFY(!box->isChecked());
                QVERIFY(!folder->isEnabled());
                // Without a folder of KELTO.EXE the box does not stay ticked.
                box->click();
                QVERIFY(!box->isChecked());
                QCOMPARE(assembler->text(), QString("/opt/kelto/kelto"));
                box->click();
                QVERIFY(box->isChecked());
                QVERIFY(folder->isEnabled());
                // Canonical paths are compared, because a symbolic link or a ".." in either
                // spelling would make the plain texts differ for the same file.
                QCOMPARE(QFileInfo(assembler->text()).canonicalFilePath(),
                         QFileInfo(wrapper()).canonicalFilePath());
                QCOMPARE(folder->text(), standIn());
                // Cleared again, the assembler it replaced comes back.
                box->click();
                QCOMPARE(assembler->text(), QString("/opt/kelto/kelto"));
                // Left ticked, so that accepting the dialog has the wrapper and the folder to
                // store.
                box->click();
            }();
            return QDialog::Accepted;
        });
        // Queued before the command runs, this answer serves the fourth click. The first click is
        // cancelled, the second gets the folder, the third only clears the box, so four clicks
        // make three folder choices.
        dialogs.choosePaths({standIn()});
        QVERIFY(run(Cmd::MakeSettings));
        QCOMPARE(dialogs.fileChoices.size(), 3);
        QCOMPARE(dialogs.fileChoices[0].kind, UserDialogs::FileChoice::Kind::Folder);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(QFileInfo(ProfileKeys::apath.read()).canonicalFilePath(),
                 QFileInfo(wrapper()).canonicalFilePath());
        QCOMPARE(ProfileKeys::keltodir.read(), standIn());
    }

    void assembleListsTheMessagesAndGoToReachesTheLine() {
        useDosBoxAssembler();
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openSource("hello-world.asm", "nop\r\nnop\r\n@error here\r\nnop\r\n");
        QStringList lines;
        dialogs.handleDialog([&](QDialog& dialog) {
            lines = listed(dialog);
            [&] {
                QCOMPARE(dialog.findChild<QLineEdit*>(CBuildWindow::Control::ReturnCode)->text(),
                         QString("01h"));
                QCOMPARE(dialog.findChild<QLineEdit*>(CBuildWindow::Control::TotalErrors)->text(),
                         QString("1"));
            }();
            dialog.findChild<QListWidget*>(CBuildWindow::Control::Messages)->setCurrentRow(0);
            dialog.findChild<QPushButton*>(CBuildWindow::Control::GoTo)->click();
            return dialog.result();
        });
        assemble();
        QCOMPARE(dialogs.dialogsShown, QStringList{CBuildWindow::Control::Dialog});
        QCOMPARE(lines,
                 QStringList{path("hello-world.asm") + "(3): Error: 21h  Symbol not defined"});
        CKeltoDoc* document = app().documents().activeDocument();
        QVERIFY(document);
        QCOMPARE(document->GetPathName(), path("hello-world.asm"));
        QCOMPARE(document->view()->GetSelText(), QString("@error here"));
        // The source is the only file left, so neither an output nor a helper file of the failed
        // run stays in the project.
        QCOMPARE(QDir(project()).entryList(QDir::Files), QStringList{"hello-world.asm"});
    }

    void aCleanRunReportsNoErrorsAndExecuteRunsTheProgram() {
        useDosBoxAssembler();
        // The program is run by plain DOSBox here; the wrapper serves only as the assembler.
        ProfileKeys::runner.write("dosbox -exit");
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openSource("hello.asm", "nop\r\n");
        QString size;
        dialogs.handleDialog([&size](QDialog& dialog) {
            size = dialog.findChild<QLineEdit*>(CNoErrorsDialog::Control::ExecutableSize)->text();
            return QDialog::Accepted;
        });
        assemble();
        QCOMPARE(dialogs.dialogsShown, QStringList{CNoErrorsDialog::Control::Dialog});
        const QFileInfo program(path("hello.com"));
        QVERIFY(program.isFile());
        // The size in the dialog is compared with the file on disk: a program of 120 bytes must
        // read " 120 (bytes)", with the leading blank.
        QCOMPARE(size, QString(" %1 (bytes)").arg(program.size()));

        QVERIFY(run(Cmd::Execute));
        QCOMPARE(dialogs.messageTexts(), QStringList{"Return value 0x0"});
        // A return value of 0 alone would not show that the program did anything; this file,
        // written into the project folder, does.
        QCOMPARE(BuildTestSupport::readFile(path("RAN.TXT")), QByteArray("the program ran\r\n"));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // What the wrapper needs and cannot find is named in the Build Window, as a message line.
    void aMissingPieceIsReportedInTheBuildWindow_data() {
        // The rows keep %1 in place of the folder, because they are built before init() makes the
        // folder for each of them.
        QTest::addColumn<bool>("keltoMissing");
        QTest::addColumn<QString>("dosBox");
        QTest::addColumn<QString>("expected");
        QTest::newRow("KELTO.EXE") << true << "dosbox"
                                   << "KELTO.EXE was not found in %1";
        QTest::newRow("DOSBox") << false << "%1/dosbox"
                                << "DOSBox (%1/dosbox) was not found: install the dosbox "
                                   "package or set KELTO_DOSBOX";
    }

    void aMissingPieceIsReportedInTheBuildWindow() {
        QFETCH(bool, keltoMissing);
        QFETCH(QString, dosBox);
        QFETCH(QString, expected);
        useDosBoxAssembler();
        // This folder exists but holds only the project folder, so it is KELTO.EXE itself that
        // cannot be found.
        if (keltoMissing)
            ProfileKeys::keltodir.write(m_dir->path());
        // The text "dosbox" has no %1, and arg() hands it back unchanged; the other row becomes a
        // path in the test's folder where no such file exists.
        qputenv("KELTO_DOSBOX", dosBox.arg(m_dir->path()).toLocal8Bit());
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openSource("hello.asm", "nop\r\n");
        QStringList lines;
        dialogs.handleDialog([&](QDialog& dialog) {
            lines = listed(dialog);
            return QDialog::Rejected;
        });
        assemble();
        QCOMPARE(lines, QStringList{"kelto-dosbox: " + expected.arg(m_dir->path())});
        QVERIFY(!QFileInfo::exists(path("hello.com")));
    }
};

VKELTO_TEST_MAIN(TestDosBox)
#include "tst_dosbox.moc"

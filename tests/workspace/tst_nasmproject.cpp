#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WorkspaceTestSupport.h"
#include "assembler/CMakeSettingsDialog.h"
#include "assembler/CNoErrorsDialog.h"
#include "assembler/DosBoxRun.h"
#include "commands/CommandIds.h"
#include "platform/ProfileKeys.h"
#include "workspace/CreateNewDialog.h"
#include "workspace/NewProjectDialog.h"

using namespace WorkspaceTest;

// A first DOS program with nothing but Debian's nasm and dosbox: NASM chosen in Make Settings,
// a project made by the wizard, built by the real nasm and run by Execute under the real
// DOSBox, which shows what the program printed and its own return value.
class TestNasmProject : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString location() const { return m_dir->path() + "/"; }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("nasm").isEmpty())
            QSKIP("nasm is not installed");
        if (QStandardPaths::findExecutable("dosbox").isEmpty())
            QSKIP("dosbox is not installed");
        TestSupport::runDosBoxWithoutDisplay(m_home.path());
        qunsetenv("KELTO_DOSBOX_TIMEOUT");
    }

    void init() {
        TestSupport::clearProfile();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void theWizardsProgramRunsFromTheWizardToExecute_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("includes");
        QTest::newRow("plain") << "hello" << false;
        // The standard includes' names for the DOS services, found beside the source; the
        // program's name has no 8.3 form.
        QTest::newRow("with includes, long name") << "my first program" << true;
    }

    void theWizardsProgramRunsFromTheWizardToExecute() {
        QFETCH(QString, name);
        QFETCH(bool, includes);
        // kelto-dosbox is found on the PATH, as after an installation.
        TestSupport::ScopedVariable searchPath(
            "PATH", (QString(VKELTO_BUILD_DIR) + ":" + qgetenv("PATH")).toLocal8Bit());
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        ProfileKeys::fullpath.write(QDir::toNativeSeparators(VKELTO_BUILD_DIR));
        QVERIFY(run(Cmd::FileNew));

        dialogs.handleDialog([](QDialog& dialog) {
            auto* kind = dialog.findChild<QComboBox*>(CMakeSettingsDialog::Control::Kind);
            kind->setCurrentIndex(kind->findData(ProfileKeys::kAssemblerNasm));
            dialog.findChild<QCheckBox*>(CMakeSettingsDialog::Control::DosBoxRun)->click();
            dialog.findChild<QComboBox*>(CMakeSettingsDialog::Control::DosBoxRunMode)
                ->setCurrentIndex(DosBoxRun::Capture);
            dialog.findChild<QPushButton*>(CMakeSettingsDialog::Control::Ok)->click();
            return dialog.result();
        });
        QVERIFY(run(Cmd::MakeSettings));
        QCOMPARE(ProfileKeys::akind.read(), ProfileKeys::kAssemblerNasm);

        fillCreateNew(dialogs, 0, name, location());
        dialogs.handleDialog([includes](QDialog& dialog) {
            dialog.findChild<QCheckBox*>(NewProjectDialog::Control::StandardIncludes)
                ->setChecked(includes);
            dialog.findChild<QCheckBox*>(NewProjectDialog::Control::Readme)->setChecked(includes);
            dialog.findChild<QPushButton*>(NewProjectDialog::Control::Create)->click();
            return dialog.result();
        });
        QVERIFY(run(Cmd::NewWorkspace));
        const QString target = location() + name + ".COM";
        QCOMPARE(QString::fromLocal8Bit(WorkspaceRecord::text(state().workspace.target)), target);

        QString size;
        dialogs.handleDialog([&size](QDialog& dialog) {
            // Only "No Errors Returned" has the size; the Build Window, had NASM found errors,
            // shows in its place.
            if (auto* field =
                    dialog.findChild<QLineEdit*>(CNoErrorsDialog::Control::ExecutableSize))
                size = field->text();
            return QDialog::Accepted;
        });
        QVERIFY(run(Cmd::Build));
        QVERIFY(QFileInfo(target).size() > 0);
        QVERIFY2(size.contains(QString::number(QFileInfo(target).size())), qPrintable(size));

        QVERIFY(run(Cmd::Execute));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{"Hello from your new project!\n\nReturn value 0x0"});
        QCOMPARE(
            dialogs.dialogsShown,
            (QStringList{CMakeSettingsDialog::Control::Dialog, CreateNewDialog::Control::Dialog,
                         NewProjectDialog::Control::Dialog, CNoErrorsDialog::Control::Dialog}));
        QVERIFY(dialogs.unexpected.isEmpty());
    }
};

VKELTO_TEST_MAIN(TestNasmProject)
#include "tst_nasmproject.moc"

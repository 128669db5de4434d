/*
 * Checks how the Make settings become the assembler's switch string and how the dialog loads,
 * edits and stores them. The first tests call MakeSwitches directly, with a settings value or with
 * what the profile holds. The others queue a handler, open the dialog through the MakeSettings
 * command, work its controls by name, and read the profile keys after it has closed. The profile
 * is shared by the whole run and is cleared before each test, so a test that needs stored values
 * writes them itself.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/CMakeSettingsDialog.h"
#include "assembler/CommandWords.h"
#include "assembler/MakeSettings.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/DocumentManager.h"
#include "platform/ProfileKeys.h"

// The Make settings: the switch string composed from them, and the dialog that edits them.
class TestMakeSettings : public QObject {
    Q_OBJECT

    template <typename T> static T* control(QDialog& dialog, const char* name) {
        // findChild gives null when no child has both this name and this type. The warning goes
        // out before the caller uses the pointer, so the log names the control concerned.
        T* widget = dialog.findChild<T*>(name);
        if (!widget)
            qWarning("no control %s", name);
        return widget;
    }

    // Opens Make > Settings on a new document and lets handler work the dialog.
    static void runDialog(ScriptedDialogs& dialogs, std::function<int(QDialog&)> handler) {
        // The handler is queued first because the command does not return until the dialog has
        // been answered. Variables a handler captures by reference must therefore live until this
        // call ends.
        dialogs.handleDialog(std::move(handler));
        TestSupport::currentApp()->documents().OnFileNew();
        QVERIFY(TestSupport::currentApp()->router().execute(Cmd::MakeSettings));
        // The list must hold exactly this one dialog, which also catches a second dialog opened
        // along the way. A failed check here leaves this helper, not the test that called it.
        QCOMPARE(dialogs.dialogsShown, QStringList{CMakeSettingsDialog::Control::Dialog});
    }

    // The handler for confirming the dialog as it opened, without touching a control.
    static int accept(QDialog&) { return QDialog::Accepted; }

private slots:
    void init() { TestSupport::clearProfile(); }

    void switchesFollowTheSettings_data() {
        QTest::addColumn<MakeSettings>("settings");
        QTest::addColumn<QString>("assemble");
        QTest::addColumn<QString>("check");

        // longNames has three meanings: 0 adds /l, 1 adds /n, and 2 adds neither. Starting from 2
        // keeps the name switches out of the rows that test something else.
        MakeSettings none;
        none.longNames = 2;
        QTest::newRow("nothing set") << none << ""
                                     << "/s";

        // Changes a copy, so a row differs from the bare settings just by what its function sets.
        auto with = [none](auto change) {
            MakeSettings settings = none;
            change(settings);
            return settings;
        };
        QTest::newRow("alpha") << with([](MakeSettings& s) { s.alpha = 1; }) << "/a"
                               << "/s/a";
        QTest::newRow("beep") << with([](MakeSettings& s) { s.beep = 1; }) << "/b"
                              << "/s/b";
        QTest::newRow("boot to A") << with([](MakeSettings& s) { s.boot = 1; }) << "/wa"
                                   << "/s/wa";
        QTest::newRow("boot to B")
            << with([](MakeSettings& s) { s.boot = 1, s.cbdrv = 1; }) << "/wb"
            << "/s/wb";
        // The drive picks the letter of /wa or /wb and has no effect until boot is set.
        QTest::newRow("drive without boot") << with([](MakeSettings& s) { s.cbdrv = 1; }) << ""
                                            << "/s";
        QTest::newRow("diag") << with([](MakeSettings& s) { s.diag = 1; }) << "/d"
                              << "/s/d";
        // A ticked include with an empty path still gives its switch, with empty braces. NASM's
        // arguments differ here: they leave the option out.
        QTest::newRow("include empty path")
            << with([](MakeSettings& s) { s.include = 1; }) << "/i{}"
            << "/s/i{}";
        QTest::newRow("include path with blank")
            << with([](MakeSettings& s) { s.include = 1, s.ipath = "/k inc"; }) << "/i{/k inc}"
            << "/s/i{/k inc}";
        QTest::newRow("ipath without include")
            << with([](MakeSettings& s) { s.ipath = "/kinc"; }) << ""
            << "/s";
        QTest::newRow("jumps") << with([](MakeSettings& s) { s.jumps = 1; }) << "/j"
                               << "/s/j";
        QTest::newRow("listing") << with([](MakeSettings& s) { s.listing = 1; }) << "/x"
                                 << "/s/x";
        QTest::newRow("optimise") << with([](MakeSettings& s) { s.optimise = 1; }) << "/o"
                                  << "/s/o";
        QTest::newRow("long names") << with([](MakeSettings& s) { s.longNames = 0; }) << "/l"
                                    << "/s/l";
        QTest::newRow("short names") << with([](MakeSettings& s) { s.longNames = 1; }) << "/n"
                                     << "/s/n";
        // Values other than 0 and 1 count as neither, so 5 gives the same result as 2.
        QTest::newRow("long 5") << with([](MakeSettings& s) { s.longNames = 5; }) << ""
                                << "/s";
        QTest::newRow("any non-zero value sets")
            << with([](MakeSettings& s) { s.beep = -3; }) << "/b"
            << "/s/b";
        QTest::newRow("example") << with([](MakeSettings& s) {
            s.beep = 1, s.listing = 1, s.include = 1, s.ipath = "C:\\KINC";
        }) << "/b/i{C:\\KINC}/x"
                                 << "/s/b/i{C:\\KINC}/x";
        // Pins the order of the switches, which is not quite alphabetical: the boot switch comes
        // between /b and /d, and the listing's /x before /o.
        QTest::newRow("all, in order") << with([](MakeSettings& s) {
            s.alpha = s.beep = s.boot = s.diag = s.include = s.jumps = s.listing = s.optimise = 1;
            s.ipath = "I";
            s.longNames = 1;
        }) << "/a/b/wa/d/i{I}/j/x/o/n"
                                       << "/s/a/b/wa/d/i{I}/j/x/o/n";
    }

    void switchesFollowTheSettings() {
        QFETCH(MakeSettings, settings);
        QFETCH(QString, assemble);
        QFETCH(QString, check);
        QCOMPARE(MakeSwitches(settings, false), assemble);
        // The flag asks for a syntax check, which puts /s ahead of the other switches.
        QCOMPARE(MakeSwitches(settings, true), check);
    }

    void withoutMakeKeysLongNamesAreForced() {
        // This overload reads the settings from the profile. init has just cleared it, so the long
        // names value is absent and counts as 0, which gives /l.
        QCOMPARE(MakeSwitches(false), QString("/l"));
        QCOMPARE(MakeSwitches(true), QString("/s/l"));
    }

    void theDialogShowsTheStoredValuesAndItsDefaults() {
        // Written before the application starts and the dialog opens, so the dialog has to load
        // them rather than fall back on its defaults.
        ProfileKeys::apath.write("/opt/kelto/kelto");
        ProfileKeys::jumps.write(1);
        ProfileKeys::cbdrv.write(1);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        runDialog(dialogs, [](QDialog& dialog) {
            // QCOMPARE and QVERIFY leave the enclosing function with a plain return, which a
            // handler returning int does not allow. The inner function takes that return, and the
            // dialog is still closed by the result below.
            [&] {
                QCOMPARE(dialog.windowTitle(), QString("Make Settings"));
                QCOMPARE(
                    control<QLineEdit>(dialog, CMakeSettingsDialog::Control::Assembler)->text(),
                    QString("/opt/kelto/kelto"));
                QVERIFY(control<QRadioButton>(dialog, CMakeSettingsDialog::Control::NeitherNames)
                            ->isChecked());
                QVERIFY(
                    control<QCheckBox>(dialog, CMakeSettingsDialog::Control::Jumps)->isChecked());
                // A disabled box still shows its stored value: jumps was written as 1, so the box
                // is ticked although the user cannot change it.
                QVERIFY(
                    !control<QCheckBox>(dialog, CMakeSettingsDialog::Control::Jumps)->isEnabled());
                QVERIFY(!control<QCheckBox>(dialog, CMakeSettingsDialog::Control::Alphabetise)
                             ->isEnabled());
                QCOMPARE(control<QComboBox>(dialog, CMakeSettingsDialog::Control::BootDrive)
                             ->currentText(),
                         QString("B:"));
                QVERIFY(control<QLineEdit>(dialog, CMakeSettingsDialog::Control::Runner)
                            ->text()
                            .isEmpty());
            }();
            return QDialog::Rejected;
        });
    }

    void confirmingOnceUnchangedStoresNeither() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        runDialog(dialogs, accept);
        // With nothing stored the dialog shows neither kind of name, while a build assumes long
        // names. Confirming writes the dialog's 2, so the /l of an empty profile disappears from
        // the switches.
        QCOMPARE(ProfileKeys::longInBuild.read(), 2);
        QCOMPARE(MakeSwitches(false), QString());
        QCOMPARE(MakeSwitches(true), QString("/s"));
        QCOMPARE(ProfileKeys::incpath.read(), QString());
    }

    // An empty folder stays empty rather than becoming the root.
    void theIncludeFolderIsStoredWithOneTrailingSeparator_data() {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("stored");
        QTest::newRow("without") << "/opt/kelto/inc"
                                 << "/opt/kelto/inc/";
        QTest::newRow("with") << "/opt/kelto/inc/"
                              << "/opt/kelto/inc/";
        QTest::newRow("empty") << ""
                               << "";
    }

    void theIncludeFolderIsStoredWithOneTrailingSeparator() {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        runDialog(dialogs, [entered](QDialog& dialog) {
            control<QLineEdit>(dialog, CMakeSettingsDialog::Control::IncludeFolder)
                ->setText(entered);
            return QDialog::Accepted;
        });
        // The separator is added when the dialog is confirmed, and one that is already there is
        // not doubled.
        QCOMPARE(ProfileKeys::incpath.read(), stored);
    }

    void okStoresEveryControl() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        runDialog(dialogs, [](QDialog& dialog) {
            control<QLineEdit>(dialog, CMakeSettingsDialog::Control::Assembler)
                ->setText("/usr/bin/kelto");
            for (const char* name :
                 {CMakeSettingsDialog::Control::Beep, CMakeSettingsDialog::Control::Listing,
                  CMakeSettingsDialog::Control::NoDiagnostics,
                  CMakeSettingsDialog::Control::Optimise, CMakeSettingsDialog::Control::Include,
                  CMakeSettingsDialog::Control::Boot})
                control<QCheckBox>(dialog, name)->setChecked(true);
            control<QRadioButton>(dialog, CMakeSettingsDialog::Control::ShortNames)
                ->setChecked(true);
            control<QLineEdit>(dialog, CMakeSettingsDialog::Control::IncludePath)->setText("/kinc");
            control<QComboBox>(dialog, CMakeSettingsDialog::Control::BootDrive)->setCurrentIndex(1);
            control<QLineEdit>(dialog, CMakeSettingsDialog::Control::Runner)
                ->setText("dosbox -exit");
            return QDialog::Accepted;
        });
        QCOMPARE(ProfileKeys::apath.read(), QString("/usr/bin/kelto"));
        QCOMPARE(ProfileKeys::runner.read(), QString("dosbox -exit"));
        QCOMPARE(ProfileKeys::cbdrv.read(), 1);
        // Reads the profile back through the switch string. Boot with the second drive gives /wb,
        // NoDiagnostics /d, and ShortNames /n. Alphabetise and jumps were not ticked, so /a and /j
        // are missing, and the runner has no switch.
        QCOMPARE(MakeSwitches(false), QString("/b/wb/d/i{/kinc}/x/o/n"));
    }

    void cancelStoresNothing() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        runDialog(dialogs, [](QDialog& dialog) {
            control<QLineEdit>(dialog, CMakeSettingsDialog::Control::Assembler)
                ->setText("/usr/bin/kelto");
            control<QLineEdit>(dialog, CMakeSettingsDialog::Control::IncludeFolder)
                ->setText("/inc");
            // Ticks the disabled boxes too, since setChecked does not ask whether the user could
            // have done it.
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                box->setChecked(true);
            control<QRadioButton>(dialog, CMakeSettingsDialog::Control::LongNames)
                ->setChecked(true);
            control<QComboBox>(dialog, CMakeSettingsDialog::Control::BootDrive)->setCurrentIndex(1);
            control<QLineEdit>(dialog, CMakeSettingsDialog::Control::Runner)->setText("dosbox");
            return QDialog::Rejected;
        });
        for (const StringSetting& key :
             {ProfileKeys::apath, ProfileKeys::incpath, ProfileKeys::ipath, ProfileKeys::runner})
            QCOMPARE(key.read(), QString());
        QCOMPARE(ProfileKeys::longInDialog.read(), 2);
        // Still the answer of an empty profile. Had the dialog stored even its default of 2 for
        // the names, /l would be gone.
        QCOMPARE(MakeSwitches(false), QString("/l"));
    }

    void theIncludePathEditIsWritableOnlyWhileItsBoxIsTicked() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        runDialog(dialogs, [](QDialog& dialog) {
            [&] {
                auto* edit = control<QLineEdit>(dialog, CMakeSettingsDialog::Control::IncludePath);
                auto* box = control<QCheckBox>(dialog, CMakeSettingsDialog::Control::Include);
                QVERIFY(edit->isReadOnly());
                // click() toggles the box as a user would, so the edit is seen to follow it in
                // both directions.
                box->click();
                QVERIFY(!edit->isReadOnly());
                box->click();
                QVERIFY(edit->isReadOnly());
            }();
            return QDialog::Rejected;
        });
    }

    void choosersFillTheirEdits() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        // The answers are used in the order they are queued, so it has to match the order of the
        // clicks: assembler, include folder, runner, then the assembler again for the cancelled
        // one.
        dialogs.choosePaths({"/opt/kelto/kelto"});
        dialogs.choosePaths({"/opt/kelto/inc"});
        dialogs.choosePaths({"/opt/dos box/it's/dosbox"});
        dialogs.cancelChoice();
        runDialog(dialogs, [](QDialog& dialog) {
            control<QPushButton>(dialog, CMakeSettingsDialog::Control::AssemblerBrowse)->click();
            control<QPushButton>(dialog, CMakeSettingsDialog::Control::IncludeFolderBrowse)
                ->click();
            control<QPushButton>(dialog, CMakeSettingsDialog::Control::RunnerBrowse)->click();
            // A cancelled chooser leaves its edit alone.
            control<QPushButton>(dialog, CMakeSettingsDialog::Control::AssemblerBrowse)->click();
            return QDialog::Accepted;
        });
        // The cancelled chooser counts as well, which makes four.
        QCOMPARE(dialogs.fileChoices.size(), 4);
        QCOMPARE(dialogs.fileChoices[0].filter,
                 QString("EXE files (.exe)|*.exe|COM files (.com)|*.com|All files (*)|*||"));
        QCOMPARE(dialogs.fileChoices[1].kind, UserDialogs::FileChoice::Kind::Folder);
        QCOMPARE(dialogs.fileChoices[1].caption, QString("Select a Starting Directory"));
        QCOMPARE(ProfileKeys::apath.read(), QString("/opt/kelto/kelto"));
        QCOMPARE(ProfileKeys::incpath.read(), QString("/opt/kelto/inc/"));
        // Quoted, so that the path with its blank and quote stays one word when split.
        QCOMPARE(ProfileKeys::runner.read(), QString("'/opt/dos box/it'\\''s/dosbox'"));
        // Splitting undoes the quoting: the parts '/opt/dos box/it', \' and 's/dosbox' touch and
        // so join into the one path that was chosen.
        QCOMPARE(splitCommandWords(ProfileKeys::runner.read()),
                 QStringList{"/opt/dos box/it's/dosbox"});
        QVERIFY(dialogs.unexpected.isEmpty());
    }
};

VKELTO_TEST_MAIN(TestMakeSettings)
#include "tst_makesettings.moc"

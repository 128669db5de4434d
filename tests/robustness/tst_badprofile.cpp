/*
 * Puts unusable or odd values straight into the settings file, then checks the profile readers,
 * the views and the dialogs that take them. The raw lines are written before the application or
 * dialog is created, so they are in place when it loads its settings. Three tests share one table
 * of bad numbers and expect a usable tab width, palette colours and at most one name-length
 * switch. The stack size test expects a refusal at Create instead. The last test follows text that
 * looks like a serialized QSettings type from the file through the readers to the File menu and
 * the settings dialog.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/CMakeSettingsDialog.h"
#include "assembler/MakeSettings.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/ColorPalette.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"
#include "platform/RecentList.h"
#include "workspace/NewProjectDialog.h"

// A profile edited by hand: values of the wrong type or far outside what the dialogs accept.
// Every reader takes them without failing and ends up with a usable value.
class TestBadProfile : public QObject {
    Q_OBJECT

    // Adds the line "key=text" to the settings file, as a hand edit would. The file is not
    // read on the way: a key stored once per test needs nothing removed.
    static void storeRaw(const char* section, const char* key, const QString& text) {
        // The place where QSettings keeps a native user-scope file on Linux: configuration folder,
        // organisation, application and ".conf". With any other path the bad values would not be
        // read at all.
        const QString fileName =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
            Profile::kOrganisation + '/' + Profile::kApplication + ".conf";
        QVERIFY(QDir().mkpath(QFileInfo(fileName).path()));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::Append));
        // Each call adds its own section header, so a section may appear several times and the
        // reader has to join the parts. The leading line break keeps the header off an unfinished
        // last line. The arg() call with three texts substitutes in one pass, so a percent sign in
        // the value is not taken for a place marker.
        file.write(QString("\n[%1]\n%2=%3\n").arg(section, key, text).toUtf8());
    }

    // Rows for the tests of numeric keys. The unquoted comma in "1, 2" is how a settings file
    // writes a list, and 99999999999 needs 37 bits.
    static void addBadNumbers() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("negative") << "-1";
        QTest::newRow("zero") << "0";
        QTest::newRow("not a number") << "wide";
        QTest::newRow("empty") << "";
        QTest::newRow("past 32 bits") << "99999999999";
        QTest::newRow("largest int") << "2147483647";
        QTest::newRow("list") << "1, 2";
    }

private slots:
    // Qt Test also runs this before each data row. storeRaw depends on it: it only appends, so a
    // key left by the previous row would be in the file twice.
    void init() { TestSupport::clearProfile(); }

    void tabWidthGivesAUsableView_data() { addBadNumbers(); }
    void tabWidthGivesAUsableView() {
        QFETCH(QString, stored);
        storeRaw(ProfileKeys::kSettings, "tabstops", stored);
        // Only text that is not a single number falls back to the default of 4. The other rows
        // read as something else, so the view has to cope with them itself and still report a
        // width of at least 1.
        QCOMPARE(ProfileKeys::tabstops.read() == 4,
                 stored == "wide" || stored.isEmpty() || stored == "1, 2");
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoView* view = started.app().documents().OnFileNew()->view();
        QVERIFY(view->TabWidth() >= 1);
        // Applying the stored width must not count as an edit of the new document.
        QVERIFY(!view->IsModified());
        view->ReplaceSel("\tMOV\tAX, BX\r\n\t\tINT 21h");
        view->resize(400, 300);
        // Grabbing renders the viewport, so the painting code runs with the resulting width over
        // leading, inner and doubled tabs.
        QVERIFY(!view->viewport()->grab().isNull());
        QCOMPARE(view->GetText(), QString("\tMOV\tAX, BX\r\n\t\tINT 21h"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void colourIndexGivesAPaletteColour_data() { addBadNumbers(); }
    void colourIndexGivesAPaletteColour() {
        QFETCH(QString, stored);
        for (const char* key :
             {"CFComment", "CFDirectives", "CFInstructions", "CFRegisters", "CFSymbols"})
            storeRaw(ProfileKeys::kSettings, key, stored);
        // Written after the raw lines, so the bad colour values must also survive a profile write
        // before the application reads them.
        ProfileKeys::useformatting.write(1);
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoView* view = started.app().documents().OnFileNew()->view();
        const QString text = "ORG 100H\r\nMOV AX, BX ; comment\r\n";
        view->ReplaceSel(text);
        QVERIFY(started.app().router().execute(Cmd::Refresh));

        QList<quint32> palette;
        for (int i = 0; i < ColorPalette::kSize; ++i)
            palette << ColorPalette::color(i);
        // Every position is checked, line breaks included, and a failure reports the index of the
        // character.
        for (int i = 0; i < text.size(); ++i)
            QVERIFY2(palette.contains(view->CharColor(i)), qPrintable(QString::number(i)));
        QCOMPARE(view->GetText(), text);
    }

    void fileNameLengthGivesOneSwitchAtMost_data() {
        addBadNumbers();
        QTest::newRow("seven") << "7";
    }
    void fileNameLengthGivesOneSwitchAtMost() {
        QFETCH(QString, stored);
        storeRaw(ProfileKeys::kMake, "long", stored);
        const QString switches = MakeSwitches(false);
        // The two counts are of substrings in the whole switch text. No switch at all is accepted
        // as well; only both together, or one repeated, would fail.
        QVERIFY2(switches.count("/l") + switches.count("/n") <= 1, qPrintable(switches));

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        started.app().documents().OnFileNew();
        // Stays -1 unless the handler runs, so the check for 0 or 1 below also shows that the
        // dialog appeared.
        int checked = -1;
        dialogs.handleDialog([&checked](QDialog& dialog) {
            checked = 0;
            for (const char* name :
                 {CMakeSettingsDialog::Control::LongNames, CMakeSettingsDialog::Control::ShortNames,
                  CMakeSettingsDialog::Control::NeitherNames})
                checked += dialog.findChild<QRadioButton*>(name)->isChecked() ? 1 : 0;
            // Cancelling must leave the stored text alone. The last comparison checks this for the
            // odd forms too: "1, 2" comes back as "1, 2", and the empty value as empty, not as the
            // fallback "absent".
            return int(QDialog::Rejected);
        });
        QVERIFY(started.app().router().execute(Cmd::MakeSettings));
        QVERIFY(checked == 0 || checked == 1);
        QCOMPARE(Profile::GetProfileString(ProfileKeys::kMake, "long", "absent"), stored);
    }

    void stackSizeOutsideItsRangeIsRefused_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("negative") << "-5"
                                  << "-5";
        QTest::newRow("not a number") << "big"
                                      << "64";
        // Only the low 32 bits are kept: 99999999999 - 23 * 4294967296 = 1215752191, which is
        // still a positive int.
        QTest::newRow("past 32 bits") << "99999999999"
                                      << "1215752191";
        QTest::newRow("largest int") << "2147483647"
                                     << "2147483647";
    }
    void stackSizeOutsideItsRangeIsRefused() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        storeRaw(ProfileKeys::kProjectCOM, "stacksize", stored);
        ScriptedDialogs dialogs;
        NewProjectDialog dialog;
        // Loading shows the number as it was read, without forcing it into the range; the refusal
        // comes when Create is pressed.
        dialog.loadSettings();
        QCOMPARE(dialog.findChild<QLineEdit*>(NewProjectDialog::Control::StackSize)->text(), shown);
        // The fallback of 64 is itself the lowest size accepted, so this row has no refusal to
        // check.
        if (shown == "64")
            return;
        dialog.findChild<QPushButton*>(NewProjectDialog::Control::Create)->click();
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{"Please enter an integer between 64 and 65534."});
        // Rejected is also the initial result of a QDialog, so this shows that Create did not
        // accept the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Values in the forms QSettings gives its own types ("@Variant(...)" and the like) are text
    // like any other: nothing is rebuilt from them, whichever key holds them.
    void typeFormsReadAsText_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        // A serialized string list whose first string claims about 45 GB.
        QTest::newRow("serialized list")
            << QByteArray("@Variant(\\0\\0\\0\x0b\\x70|x4)")
            << QString("@Variant(") + QChar(0) + QChar(0) + QChar(0) + QChar(0x0b) + "p|x4)";
        QTest::newRow("bytes") << QByteArray("@ByteArray(/tmp/a.asm)") << "@ByteArray(/tmp/a.asm)";
        QTest::newRow("rectangle") << QByteArray("@Rect(1 2 3 4)") << "@Rect(1 2 3 4)";
        QTest::newRow("nothing") << QByteArray("@Invalid()") << "@Invalid()";
        // How QSettings writes a text that starts with "@".
        QTest::newRow("doubled at") << QByteArray("@@kelto") << "@kelto";
    }
    void typeFormsReadAsText() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        // The same text goes to a numeric key, two text keys and an entry of a list, so each kind
        // of reader meets it.
        storeRaw(ProfileKeys::kSettings, "tabstops", stored);
        storeRaw(ProfileKeys::kSettings, "sig", stored);
        storeRaw(ProfileKeys::kMake, "apath", stored);
        storeRaw(ProfileKeys::kRecentFileList, "File1", stored);
        const RecentList files(ProfileKeys::kRecentFileList, "File", ProfileKeys::kRecentFileCount);
        // A failed QCOMPARE leaves only the lambda; the test is marked failed and goes on. The tab
        // width is 4, its default, because none of these texts is a number.
        auto readAsText = [&] {
            QCOMPARE(ProfileKeys::tabstops.read(), 4);
            QCOMPARE(ProfileKeys::sig.read(), text);
            QCOMPARE(ProfileKeys::apath.read(), text);
            QCOMPARE(files.paths(), QStringList{text});
        };
        readAsText();

        // A write of another key rewrites the file; the values still read as the same text,
        // also to QSettings' own reader.
        ProfileKeys::zoom.write(1);
        readAsText();
        QSettings written(QSettings::NativeFormat, QSettings::UserScope, Profile::kOrganisation,
                          Profile::kApplication);
        // Comparing as QVariant covers the type too: a rectangle rebuilt from "@Rect(1 2 3 4)"
        // would not equal the string. For QSettings to return the text, the rewritten file must
        // hold it with the "@" doubled.
        QCOMPARE(written.value("Settings/sig"), QVariant(text));

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        CMainFrame& frame = started.frame();
        QMenu* fileMenu = frame.findChild<QMenu*>("menu129_0");
        QVERIFY(fileMenu);
        // The recent entries are looked at with the menu open. QTRY_COMPARE keeps events running
        // until the text matches or its time is up, so the entry may be filled in with a delay.
        fileMenu->popup(frame.mapToGlobal(QPoint(10, 10)));
        QTRY_COMPARE(frame.action(Cmd::RecentFile1)->text(), "&1 " + text);
        fileMenu->close();
        started.app().documents().OnFileNew();
        QString assembler;
        // The field is read while the dialog is up and copied out, to be compared after the
        // command has returned; the dialog is then cancelled.
        dialogs.handleDialog([&assembler](QDialog& dialog) {
            assembler =
                dialog.findChild<QLineEdit*>(CMakeSettingsDialog::Control::Assembler)->text();
            return int(QDialog::Rejected);
        });
        QVERIFY(started.app().router().execute(Cmd::MakeSettings));
        QCOMPARE(assembler, text);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it, or
// its meta-object code would be missing at link time.
VKELTO_TEST_MAIN(TestBadProfile)
#include "tst_badprofile.moc"

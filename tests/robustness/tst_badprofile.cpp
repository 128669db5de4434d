#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "app/Profile.h"
#include "app/ProfileKeys.h"
#include "build/MakeSettings.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/ColorPalette.h"
#include "editor/DocumentManager.h"
#include "mainframe/CommandIds.h"
#include "mainframe/CommandRouter.h"
#include "workspace/NewProjectDialog.h"

// A profile edited by hand: values of the wrong type or far outside what the dialogs accept.
// Every reader takes them without failing and ends up with a usable value.
class TestBadProfile : public QObject {
    Q_OBJECT

    // Puts the line "key=text" into the settings file, as a hand edit would.
    static void storeRaw(const char* section, const char* key, const QString& text) {
        QString fileName;
        {
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                               Profile::kOrganisation, Profile::kApplication);
            settings.remove(QString("%1/%2").arg(section, key));
            settings.sync();
            fileName = settings.fileName();
        }
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QString("\n[%1]\n%2=%3\n").arg(section, key, text).toUtf8());
    }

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
    void init() { TestSupport::clearProfile(); }

    void tabWidthGivesAUsableView_data() { addBadNumbers(); }
    void tabWidthGivesAUsableView() {
        QFETCH(QString, stored);
        storeRaw(ProfileKeys::kSettings, "tabstops", stored);
        QCOMPARE(ProfileKeys::tabstops.read() == 4,
                 stored == "wide" || stored.isEmpty() || stored == "1, 2");
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoView* view = started.app().documents().OnFileNew()->view();
        QVERIFY(view->TabWidth() >= 1);
        QVERIFY(!view->IsModified());
        view->ReplaceSel("\tMOV\tAX, BX\r\n\t\tINT 21h");
        view->resize(400, 300);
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
        QVERIFY2(switches.count("/l") + switches.count("/n") <= 1, qPrintable(switches));

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        started.app().documents().OnFileNew();
        int checked = -1;
        dialogs.handleDialog([&checked](QDialog& dialog) {
            checked = 0;
            for (const char* name : {"1064", "1065", "1066"})
                checked += dialog.findChild<QRadioButton*>(name)->isChecked() ? 1 : 0;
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
        dialog.loadSettings();
        QCOMPARE(dialog.findChild<QLineEdit*>("1014")->text(), shown);
        if (shown == "64")
            return;
        dialog.findChild<QPushButton*>("1")->click();
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{"Please enter an integer between 64 and 65534."});
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

VKELTO_TEST_MAIN(TestBadProfile)
#include "tst_badprofile.moc"

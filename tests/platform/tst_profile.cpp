#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include "TestSupport.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"

Q_DECLARE_METATYPE(IntSetting)

// The settings store: defaults of a fresh profile, values that are not what their reader
// expects, and the removal of the whole profile.
class TestProfile : public QObject {
    Q_OBJECT

    static QString storePath() {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, Profile::kOrganisation,
                         Profile::kApplication)
            .fileName();
    }

private slots:
    void init() { TestSupport::clearProfile(); }

    void storeLivesInTheUsersConfigurationFolder() {
        const QString expected =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            "/Vandrell Software/kelto.conf";
        QCOMPARE(storePath(), expected);
        ProfileKeys::tabstops.write(8);
        ProfileKeys::apath.write("/opt/kelto");
        ProfileKeys::cpulist.write(".386");
        QSettings file(storePath(), QSettings::IniFormat);
        QCOMPARE(file.value("Settings/tabstops").toInt(), 8);
        QCOMPARE(file.value("Make/apath").toString(), QString("/opt/kelto"));
        QCOMPARE(file.value("ProjectCOM/cpulist").toString(), QString(".386"));
    }

    void freshDefaults_data() {
        QTest::addColumn<IntSetting>("setting");
        QTest::addColumn<int>("expected");
        QTest::newRow("tabstops") << ProfileKeys::tabstops << 4;
        QTest::newRow("stacksize") << ProfileKeys::stacksize << 64;
        QTest::newRow("long in the Make Settings dialog") << ProfileKeys::longInDialog << 2;
        QTest::newRow("long in the build commands") << ProfileKeys::longInBuild << 0;
        QTest::newRow("useformatting") << ProfileKeys::useformatting << 0;
        QTest::newRow("CFComment") << ProfileKeys::CFComment << 0;
        QTest::newRow("loadws") << ProfileKeys::loadws << 0;
        QTest::newRow("empty") << ProfileKeys::empty << 0;
        QTest::newRow("tips") << ProfileKeys::tips << 0;
    }
    void freshDefaults() {
        QFETCH(IntSetting, setting);
        QFETCH(int, expected);
        QCOMPARE(setting.read(), expected);
    }

    void freshStringDefaults() {
        QCOMPARE(ProfileKeys::cpulist.read(), QString(".x86"));
        QCOMPARE(ProfileKeys::sig.read(), QString("Your sig goes here"));
        QCOMPARE(ProfileKeys::lastws.read(), QString());
        QCOMPARE(ProfileKeys::apath.read(), QString());
    }

    void valuesReadBackAsWritten() {
        ProfileKeys::tabstops.write(-7);
        ProfileKeys::sig.write("a, b; \"c\" = d\te");
        QCOMPARE(ProfileKeys::tabstops.read(), -7);
        QCOMPARE(ProfileKeys::sig.read(), QString("a, b; \"c\" = d\te"));
        // Both readers of "long" see a stored value alike.
        ProfileKeys::longInDialog.write(1);
        QCOMPARE(ProfileKeys::longInBuild.read(), 1);
    }

    // A hand-edited file can hold anything; every reader still gets a sound value.
    void valuesOfTheWrongTypeReadSafely_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<QString>("asString");
        QTest::newRow("word") << QByteArray("abc") << 4 << "abc";
        QTest::newRow("empty") << QByteArray("") << 4 << "";
        QTest::newRow("fraction") << QByteArray("4.5") << 4 << "4.5";
        QTest::newRow("list") << QByteArray("1, 2") << 4 << "1, 2";
        QTest::newRow("number") << QByteArray("12") << 12 << "12";
        QTest::newRow("32-bit wrap") << QByteArray("4294967295") << -1 << "4294967295";
    }
    void valuesOfTheWrongTypeReadSafely() {
        QFETCH(QByteArray, line);
        QFETCH(int, asInt);
        QFETCH(QString, asString);
        {
            QFile file(storePath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[Settings]\ntabstops=" + line + "\nsig=" + line + "\n");
        }
        QCOMPARE(ProfileKeys::tabstops.read(), asInt);
        QCOMPARE(ProfileKeys::sig.read(), asString);
    }

    // The file stays readable both ways: what the program writes, QSettings' own INI reader
    // reads the same, and a profile QSettings wrote (older versions of the program) reads the
    // same to the program.
    void textsSurviveTheFile_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("path") << "/opt/kelto/bin/kelto";
        QTest::newRow("separators") << "a, b; \"c\" = d";
        QTest::newRow("blanks at the ends") << "  padded\t ";
        QTest::newRow("controls") << QString("line\nnext\r") + QChar(0) + "7\x01f";
        QTest::newRow("backslashes") << "C:\\KELTO\\KELTO.EXE \\x41";
        QTest::newRow("accents and wide")
            << QString::fromUtf8("caf\xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x98\x80");
        QTest::newRow("at sign") << "@home";
        QTest::newRow("type form") << "@Variant(x)";
        QTest::newRow("empty") << "";
    }
    void textsSurviveTheFile() {
        QFETCH(QString, text);
        ProfileKeys::sig.write(text);
        QCOMPARE(ProfileKeys::sig.read(), text);
        QCOMPARE(QSettings(storePath(), QSettings::IniFormat).value("Settings/sig").toString(),
                 text);

        TestSupport::clearProfile();
        {
            QSettings older(storePath(), QSettings::IniFormat);
            older.setValue("Settings/sig", text);
        }
        QCOMPARE(ProfileKeys::sig.read(), text);
    }

    void bytesSurviveTheFile() {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        Profile::WriteProfileBinary(ProfileKeys::kToolbarState, "Layout", bytes);
        ProfileKeys::sig.write("rewrites the file");
        QCOMPARE(Profile::GetProfileBinary(ProfileKeys::kToolbarState, "Layout"), bytes);
        QCOMPARE(QSettings(storePath(), QSettings::IniFormat).value("ToolbarState/Layout"),
                 QVariant(bytes));

        TestSupport::clearProfile();
        {
            QSettings older(storePath(), QSettings::IniFormat);
            older.setValue("ToolbarState/Layout", bytes);
        }
        QCOMPARE(Profile::GetProfileBinary(ProfileKeys::kToolbarState, "Layout"), bytes);
    }

    void removalTakesEverySection() {
        ProfileKeys::tabstops.write(8);
        ProfileKeys::apath.write("/opt/kelto");
        ProfileKeys::stacksize.write(128);
        Profile::WriteProfileBinary(ProfileKeys::kToolbarState, "Layout", QByteArray("\0\1\2", 3));
        Profile::RemoveProfile();
        QCOMPARE(ProfileKeys::tabstops.read(), 4);
        QCOMPARE(ProfileKeys::apath.read(), QString());
        QCOMPARE(ProfileKeys::stacksize.read(), 64);
        QCOMPARE(ProfileKeys::fullpath.read(), QString());
        QVERIFY(Profile::GetProfileBinary(ProfileKeys::kToolbarState, "Layout").isEmpty());
        QVERIFY(QSettings(storePath(), QSettings::IniFormat).allKeys().isEmpty());
    }
};

VKELTO_LAYER_TEST_MAIN(TestProfile)
#include "tst_profile.moc"

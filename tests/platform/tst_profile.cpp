#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "TestSupport.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"
#include "platform/RecentList.h"

Q_DECLARE_METATYPE(IntSetting)

// The settings store: defaults of a fresh profile, values that are not what their reader
// expects, the removal of the whole profile, and the profile kept in memory: what another copy
// of the program writes is seen, batched writes reach the file together, nothing is lost to
// a failed write.
class TestProfile : public QObject {
    Q_OBJECT

    static QString storePath() {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, Profile::kOrganisation,
                         Profile::kApplication)
            .fileName();
    }

    // What the file holds now, read by QSettings' own reader.
    static QVariant inTheFile(const QString& key) {
        return QSettings(storePath(), QSettings::IniFormat).value(key);
    }

    // Another copy of the program, in a process of its own, writes each section, key, value.
    static void writeInAnotherCopy(const QStringList& arguments) {
        QProcess copy;
        copy.start(TestSupport::helperPath("helper_appprofile"), arguments);
        QVERIFY(copy.waitForFinished());
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 0);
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

    // The values this copy read before another copy changed them are not what it reads after.
    void changesOfAnotherCopyAreSeen_data() {
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new key") << QStringList{"Make", "apath", "/opt/other"} << "/opt/other";
        // Same file size as before: only the file's time tells the change.
        QTest::newRow("same length") << QStringList{"Settings", "sig", "ours!"} << "ours!";
        QTest::newRow("removed") << QStringList{"--remove"} << "Your sig goes here";
    }
    void changesOfAnotherCopyAreSeen() {
        QFETCH(QStringList, other);
        QFETCH(QString, expected);
        ProfileKeys::sig.write("mine!");
        QCOMPARE(ProfileKeys::sig.read(), QString("mine!"));
        QCOMPARE(ProfileKeys::apath.read(), QString());
        writeInAnotherCopy(other);
        QCOMPARE(other.first() == "Make" ? ProfileKeys::apath.read() : ProfileKeys::sig.read(),
                 expected);
    }

    void aBatchReachesTheFileWhole() {
        ProfileKeys::sig.write("before");
        {
            const Profile::Batch batch;
            ProfileKeys::tabstops.write(8);
            ProfileKeys::sig.write("after");
            {
                const Profile::Batch inner;
                ProfileKeys::apath.write("/opt/kelto");
            }
            // Read back here at once, but not yet in the file, not even the inner batch's.
            QCOMPARE(ProfileKeys::tabstops.read(), 8);
            QCOMPARE(ProfileKeys::apath.read(), QString("/opt/kelto"));
            QCOMPARE(inTheFile("Settings/sig").toString(), QString("before"));
            QVERIFY(!inTheFile("Settings/tabstops").isValid());
            QVERIFY(!inTheFile("Make/apath").isValid());
        }
        QCOMPARE(inTheFile("Settings/tabstops").toInt(), 8);
        QCOMPARE(inTheFile("Settings/sig").toString(), QString("after"));
        QCOMPARE(inTheFile("Make/apath").toString(), QString("/opt/kelto"));
    }

    // Another copy writes while this one holds changes back: the file ends with both.
    void changesHeldInABatchSurviveAnotherCopysWrite() {
        {
            const Profile::Batch batch;
            ProfileKeys::tabstops.write(8);
            writeInAnotherCopy({"Settings", "sig", "theirs", "Settings", "tabstops", "2"});
            QCOMPARE(ProfileKeys::sig.read(), QString("theirs"));
            QCOMPARE(ProfileKeys::tabstops.read(), 8);
        }
        QCOMPARE(inTheFile("Settings/sig").toString(), QString("theirs"));
        QCOMPARE(inTheFile("Settings/tabstops").toInt(), 8);
        QCOMPARE(ProfileKeys::fullpath.read(),
                 QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    }

    // A write that cannot be made (a folder stands in the file's place, or another copy holds
    // the profile's lock and does not go on) is kept: it reads back here and goes to the file
    // with the next write that can be made.
    void aFailedWriteLosesNothing_data() {
        QTest::addColumn<bool>("locked");
        QTest::newRow("folder in the file's place") << false;
        QTest::newRow("lock held by a stopped copy") << true;
    }
    void aFailedWriteLosesNothing() {
        QFETCH(bool, locked);
        ProfileKeys::sig.write("kept");
        const QString aside = storePath() + ".aside";
        QLockFile lock(storePath() + ".lock");
        if (locked) {
            QVERIFY(lock.tryLock());
        } else {
            QVERIFY(QFile::rename(storePath(), aside));
            QVERIFY(QDir().mkdir(storePath()));
        }
        ProfileKeys::tabstops.write(8);
        QCOMPARE(ProfileKeys::tabstops.read(), 8);
        QVERIFY(!inTheFile("Settings/tabstops").isValid());
        if (locked) {
            lock.unlock();
        } else {
            QVERIFY(QDir().rmdir(storePath()));
            QVERIFY(QFile::rename(aside, storePath()));
        }
        ProfileKeys::zoom.write(2);
        QCOMPARE(inTheFile("Settings/sig").toString(), QString("kept"));
        QCOMPARE(inTheFile("Settings/tabstops").toInt(), 8);
        QCOMPARE(inTheFile("Settings/zoom").toInt(), 2);
    }

    // Opening a file puts it at the front of the recent-file list: the profile is replaced
    // once, with the whole new list.
    void aRecentPathIsOneRewriteOfTheProfile() {
#ifdef Q_OS_LINUX
        const RecentList files(ProfileKeys::kRecentFileList, "File", ProfileKeys::kRecentFileCount);
        for (const char* path : {"/d/a.asm", "/d/b.asm", "/d/c.asm", "/d/d.asm"})
            files.add(path);
        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(QFileInfo(storePath()).path()),
                                  IN_MOVED_TO | IN_CLOSE_WRITE) >= 0);
        files.add("/d/b.asm");
        int replaced = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t size; (size = ::read(watch, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len &&
                    QFile::decodeName(event->name) == QFileInfo(storePath()).fileName())
                    ++replaced;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        ::close(watch);
        QCOMPARE(replaced, 1);
        const QStringList expected{"/d/b.asm", "/d/d.asm", "/d/c.asm", "/d/a.asm"};
        QCOMPARE(files.paths(), expected);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(inTheFile(QString("%1/File%2").arg(ProfileKeys::kRecentFileList).arg(i + 1))
                         .toString(),
                     expected[i]);
#else
        QSKIP("watches the profile's folder with inotify");
#endif
    }
};

VKELTO_LAYER_TEST_MAIN(TestProfile)
#include "tst_profile.moc"

/*
 * Exercises RecoveryFolder on real folders with real permissions and a real second process. Each
 * test works under a fresh temporary root, so nothing carries over from one to the next. Files
 * left behind come from a child process that writes one and is then killed, after which
 * RecoveryFolder objects in this process take it, release it or clear up around it. The tests
 * check the lists those objects return and also what remains on disk.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "recovery/RecoveryFolder.h"

namespace {

// Uses lstat, so a link reports its own mode and not its target's. A path that cannot be examined
// gives 0, which matches no mode expected here.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a comparison
    // with 0700 fails on those too.
    return info.st_mode & 07777;
}

// A copy of the program that keeps one recovery file in the folder while it runs.
class RunningCopy {
public:
    explicit RunningCopy(const QString& folder) {
        // Standard output stays a pipe for file() to read, while the helper's errors go straight
        // to the test's own error output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(TestSupport::helperPath("helper_app_recovery"), {"hold", folder});
    }
    ~RunningCopy() {
        m_process.kill();
        m_process.waitForFinished();
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    // The recovery file it wrote, once it has.
    QString file() {
        // A wake-up may bring only part of a line, so the check is repeated; 30 seconds without
        // new output end the wait with a null string.
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return {};
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    bool kill() {
        // SIGKILL gives the copy no chance to tidy up, so its files stay. Waiting for the end
        // matters, as the tests look for them right after.
        m_process.kill();
        return m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
};

} // namespace

// Where recovery files are kept, that nobody else can reach them, and that only the files of
// copies no longer running are offered.
class TestRecoveryFolder : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_root.emplace();
        QVERIFY(m_root->isValid());
    }

    void liesInUserStateFolder_data();
    void liesInUserStateFolder();
    void isMadeForUserAlone();
    void refusesFolderOthersCouldReach_data();
    void refusesFolderOthersCouldReach();
    void offersOnlyFilesOfEndedCopies();
    void laterOffersFilesAgain();
    void endedCopyWithoutFilesLeavesNothing();

private:
    QString path(const QString& name) const { return QDir(m_root->path()).filePath(name); }

    std::optional<QTemporaryDir> m_root;
};

void TestRecoveryFolder::liesInUserStateFolder_data() {
    QTest::addColumn<QByteArray>("stateHome"); // null: not set
    QTest::addColumn<QString>("expected");     // under the home folder

    QTest::newRow("state folder named")
        << QByteArray("/elsewhere/state/") << "/elsewhere/state/vkelto/recovery";
    QTest::newRow("none named") << QByteArray() << "home/.local/state/vkelto/recovery";
    // A relative name is no state folder at all.
    QTest::newRow("relative name") << QByteArray("state") << "home/.local/state/vkelto/recovery";
}

// An expected path that starts with a slash is compared as it is; the others are resolved under
// the test's root, where HOME points to its home folder.
void TestRecoveryFolder::liesInUserStateFolder() {
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, expected);
    const TestSupport::ScopedVariable home("HOME", QFile::encodeName(path("home")));
    const TestSupport::ScopedVariable state("XDG_STATE_HOME", stateHome);

    QCOMPARE(RecoveryFolder::defaultPath(), expected.startsWith('/') ? expected : path(expected));
}

void TestRecoveryFolder::isMadeForUserAlone() {
    RecoveryFolder folder(path("state/vkelto/recovery"));
    QString refusal;

    // None of the folders on the path exists yet, so startSession has to make the parents as well.
    QVERIFY2(folder.startSession(&refusal), qPrintable(refusal));

    QCOMPARE(modeOf(folder.path()), mode_t(0700));
    const QString file = folder.newFilePath();
    QCOMPARE(QFileInfo(file).absolutePath(), folder.path());
    QVERIFY(file.endsWith(".vkr"));
    QVERIFY(folder.newFilePath() != file);
    // Its own files are never offered to the copy that writes them.
    QVERIFY(TestSupport::writeFile(file, "x"));
    QCOMPARE(folder.takeLeftBehind(), QStringList());
}

void TestRecoveryFolder::refusesFolderOthersCouldReach_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("open to others") << "open"
                                    << "is open to other users";
    QTest::newRow("a link to a private folder") << "link"
                                                << "is not a folder";
    QTest::newRow("a file") << "file"
                            << "is not a folder";
    QTest::newRow("of another user") << "other user"
                                     << "belongs to another user";
}

void TestRecoveryFolder::refusesFolderOthersCouldReach() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString recovery = path("recovery");
    if (kind == "open") {
        QVERIFY(QDir().mkpath(recovery));
        // Set explicitly, since the mode mkpath gives depends on the umask.
        QCOMPARE(::chmod(QFile::encodeName(recovery).constData(), 0755), 0);
    } else if (kind == "link") {
        QVERIFY(QDir().mkpath(path("private")));
        // The target would pass on its own, which leaves the link as the one thing to refuse.
        QCOMPARE(::chmod(QFile::encodeName(path("private")).constData(), 0700), 0);
        QVERIFY(QFile::link(path("private"), recovery));
    } else if (kind == "file") {
        QVERIFY(TestSupport::writeFile(recovery, {}));
    } else {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QVERIFY(QDir().mkpath(recovery));
        // The mode is private, so only the owner can be the reason for the refusal.
        QCOMPARE(::chmod(QFile::encodeName(recovery).constData(), 0700), 0);
        QCOMPARE(::chown(QFile::encodeName(recovery).constData(), 65534, 65534), 0);
    }
    RecoveryFolder folder(recovery);
    QString refusal;

    QVERIFY(!folder.check(&refusal));
    QVERIFY2(refusal.contains(recovery) && refusal.contains(reason), qPrintable(refusal));
    QVERIFY(!folder.startSession(&refusal));
    // Nothing was written there, nor through the link.
    QCOMPARE(QDir(recovery).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(modeOf(recovery) & 0777, kind == "open" ? mode_t(0755) : modeOf(recovery) & 0777);
}

void TestRecoveryFolder::offersOnlyFilesOfEndedCopies() {
    const QString recovery = path("recovery");
    RecoveryFolder own(recovery);
    QVERIFY(own.startSession(nullptr));
    RunningCopy other(recovery);
    const QString left = other.file();
    QVERIFY(QFileInfo(left).isFile());
    // A compaction of the copy's that was cut short, beside the whole file.
    const QString stray = left + ".new";
    QVERIFY(TestSupport::writeFile(stray, "half"));

    // While the copy runs, neither this copy nor one starting now takes its file.
    QCOMPARE(own.takeLeftBehind(), QStringList());
    RecoveryFolder starting(recovery);
    QVERIFY(starting.startSession(nullptr));
    QCOMPARE(starting.takeLeftBehind(), QStringList());

    QVERIFY(other.kill());

    // The same session asked before and got nothing; asking again finds the copy ended. The call
    // also clears the stray file away but leaves the whole one in place.
    QCOMPARE(own.takeLeftBehind(), QStringList{left});
    QVERIFY(!QFileInfo::exists(stray));
    QVERIFY(QFileInfo(left).isFile());
    // Taken by this copy, the file is not offered to another one as well.
    QCOMPARE(starting.takeLeftBehind(), QStringList());
}

void TestRecoveryFolder::laterOffersFilesAgain() {
    const QString recovery = path("recovery");
    QString left;
    {
        RunningCopy other(recovery);
        left = other.file();
        QVERIFY(other.kill());
    }
    {
        RecoveryFolder first(recovery);
        QVERIFY(first.startSession(nullptr));
        QCOMPARE(first.takeLeftBehind(), QStringList{left});
        // Without this the first object would keep its claim and the second would get an empty
        // list.
        first.releaseLeftBehind();
        RecoveryFolder second(recovery);
        QVERIFY(second.startSession(nullptr));
        // Not released by hand: the end of the block destroys both objects, and the third must
        // still get the file.
        QCOMPARE(second.takeLeftBehind(), QStringList{left});
    }
    // Every copy has ended: only the file itself is left in the folder.
    RecoveryFolder third(recovery);
    QCOMPARE(third.takeLeftBehind(), QStringList{left});
    third.releaseLeftBehind();
    QCOMPARE(QDir(recovery).entryList(QDir::Files), QStringList{QFileInfo(left).fileName()});
}

void TestRecoveryFolder::endedCopyWithoutFilesLeavesNothing() {
    const QString recovery = path("recovery");
    {
        RunningCopy other(recovery);
        // The file goes while the copy still runs, so the kill leaves a lock with nothing to
        // offer.
        QVERIFY(QFile::remove(other.file()));
        QVERIFY(other.kill());
    }
    QCOMPARE(QDir(recovery).entryList(QDir::Files).size(), 1); // its lock

    RecoveryFolder next(recovery);
    // An empty result still has an effect: the call removes the ended copy's lock.
    QCOMPARE(next.takeLeftBehind(), QStringList());

    QCOMPARE(QDir(recovery).entryList(QDir::Files), QStringList());
}

VKELTO_LAYER_TEST_MAIN(TestRecoveryFolder)
#include "tst_recoveryfolder.moc"

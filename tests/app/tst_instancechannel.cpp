/*
 * Checks the local socket through which a later start hands its files to the copy already running.
 * Covered are the folder the socket lies in, the format of a request, the exchange of request,
 * "ok" and "go", other users at either end, and many starts at once. Some tests run the app in
 * this process and talk to it directly; then the event loop must run for it to answer. Others
 * start real processes, which get a profile and partly a runtime folder of their own, so that they
 * meet no other copy.
 */
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "app/InstanceRequest.h"
#include "app/SingleInstance.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "platform/Platform.h"

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif

namespace {

// In the order of the document manager, not sorted.
QStringList openPaths() {
    QStringList paths;
    for (CKeltoDoc* document : TestSupport::currentApp()->documents().documents())
        paths << document->GetPathName();
    return paths;
}

bool runsAsRoot() {
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

#ifdef Q_OS_LINUX
// Notes which of the watched files some process opened.
class OpenWatch {
public:
    // Non-blocking, so that the read in opened() fails once the queue is empty and ends the loop
    // instead of waiting for the next event.
    OpenWatch() : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() { ::close(m_descriptor); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    void watch(const QString& path) {
        // The file must exist already, since a watch cannot be placed on a missing path. Events
        // carry just the watch number, which m_paths turns back into the path.
        m_paths.insert(inotify_add_watch(m_descriptor, QFile::encodeName(path), IN_OPEN), path);
    }

    // Reads what has happened since the last call and adds it to what was seen before, so it can
    // be polled until a file turns up. Opens by this test process count as well.
    QSet<QString> opened() {
        // The buffer is read as inotify_event records, hence the alignment.
        alignas(inotify_event) char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_descriptor, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                m_opened.insert(m_paths.value(event->wd));
                // A record is followed by len bytes of name. For a watched file len is 0 and a
                // step is 16 bytes, so a read of 48 bytes holds three events at 0, 16 and 32.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return m_opened;
    }

    // From now on only later opens count.
    void forget() {
        // Events still waiting in the queue have to be fetched first, or they would be counted as
        // later ones.
        opened();
        m_opened.clear();
    }

private:
    int m_descriptor;
    QHash<int, QString> m_paths;
    QSet<QString> m_opened;
};
#endif

} // namespace

// The channel between copies of the program: where it lives, what it takes from whom, and
// many starts at once.
class TestInstanceChannel : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Needs the folder made by init(), which is a new one for each test and each data row.
    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Returns an empty string when the file could not be written.
    QString write(const QString& name, const QByteArray& bytes) const {
        return TestSupport::writeFile(path(name), bytes) ? path(name) : QString();
    }

    QString makeFolder(const QString& name, QFile::Permissions permissions) const {
        QDir(m_dir->path()).mkpath(name);
        // The mode given at creation is subject to the umask, so the permissions are set
        // explicitly afterwards.
        QFile::setPermissions(path(name), permissions);
        return path(name);
    }

    // Another user at the channel, played by a helper; null when it cannot be played here.
    std::unique_ptr<QProcess> otherUser(const QStringList& arguments) {
        // A helper that starts but cannot change its user ends with exit code 3, which the caller
        // has to look for itself.
        auto helper = std::make_unique<QProcess>();
        helper->start(TestSupport::helperPath("helper_otheruser"), arguments);
        if (!helper->waitForStarted())
            return nullptr;
        return helper;
    }

    // The program itself started with a profile of its own, whose install folder is the
    // program's folder.
    QProcessEnvironment programEnvironment() const {
        QSettings profile(path("config/Vandrell Software/kelto.conf"), QSettings::IniFormat);
        profile.setValue("Settings/fullpath", QFileInfo(TestSupport::programPath()).path());
        // The profile must be on disk before the program starts, because another process reads it.
        profile.sync();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", path("config"));
        return environment;
    }

    // The channel such a start looks for.
    QString programServerName() const {
        // Sets the variable in this process for the length of the call, so that serverName() works
        // out the same name as a program started with programEnvironment().
        TestSupport::ScopedVariable config("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        return SingleInstance::serverName();
    }

    // The program's environment with a private runtime folder of its own, where no channel
    // of another copy lies, and the name of the channel there.
    QProcessEnvironment privateProgramEnvironment(QString* serverName) const {
        QDir(m_dir->path()).mkpath("runtime");
        // The runtime folder is used for the channel only while it is closed to others, so it gets
        // owner permissions alone.
        QFile::setPermissions(path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = programEnvironment();
        environment.insert("XDG_RUNTIME_DIR", path("runtime"));
        // Has to be in force when programServerName() is called, which adds the configuration
        // folder itself. The name then belongs to the same two folders as the environment
        // returned.
        TestSupport::ScopedVariable runtime("XDG_RUNTIME_DIR", path("runtime").toLocal8Bit());
        *serverName = programServerName();
        return environment;
    }

    // Hands the request over as a later start does, up to the given step.
    enum class Step { Request, Answer, Confirmation };
    // Returning early destroys the socket and so closes the connection, which is how the running
    // copy sees a start that has gone away. With Step::Answer the "ok" is read but no "go" is
    // sent.
    static void sendRequest(const QString& file, Step lastStep) {
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::serverName());
        QVERIFY(socket.waitForConnected());
        socket.write(encodeInstanceRequest({{file}, {}}));
        QVERIFY(socket.waitForBytesWritten());
        if (lastStep == Step::Request)
            return;
        // The running copy lives in this process, so the event loop must turn for it to answer,
        // and QTRY_COMPARE does that. The 2 is the length of "ok".
        QTRY_COMPARE(socket.bytesAvailable(), qint64(2));
        QCOMPARE(socket.readAll(), QByteArray("ok"));
        if (lastStep == Step::Answer)
            return;
        socket.write("go");
        QVERIFY(socket.waitForBytesWritten());
    }

    // The eight bytes in front of a request: the mark and the size of the body, highest byte
    // first. header(3) ends in 00 00 00 03. The tests use it to announce sizes that the bytes
    // behind it do not match.
    static QByteArray header(quint32 bodySize) {
        QByteArray bytes("VKR2");
        char number[4];
        qToBigEndian(bodySize, number);
        return bytes + QByteArray(number, 4);
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The runtime and own columns say how the two candidate folders are prepared, with an empty
    // string for a folder that is not made. The expected column names the folder that must be
    // chosen, and is empty where no channel may be opened.
    void theChannelLivesInAFolderOnlyTheUserReaches_data() {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("expected");
        QTest::newRow("private runtime folder") << "private"
                                                << ""
                                                << "runtime";
        QTest::newRow("runtime folder open to others") << "open"
                                                       << ""
                                                       << "own";
        QTest::newRow("no runtime folder") << ""
                                           << ""
                                           << "own";
        QTest::newRow("own folder kept") << ""
                                         << "private"
                                         << "own";
        QTest::newRow("own folder open to others") << ""
                                                   << "open"
                                                   << "";
        QTest::newRow("own folder is a link") << ""
                                              << "link"
                                              << "";
        QTest::newRow("own folder of another user") << ""
                                                    << "foreign"
                                                    << "";
    }
    void theChannelLivesInAFolderOnlyTheUserReaches() {
#ifndef Q_OS_UNIX
        QSKIP("folder ownership is checked where folders carry owners and modes");
#else
        QFETCH(QString, runtime);
        QFETCH(QString, own);
        QFETCH(QString, expected);
        if (own == "foreign" && !runsAsRoot())
            QSKIP("giving a folder to another user needs root");
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QString runtimeFolder = path("runtime");
        if (runtime == "private")
            makeFolder("runtime", ownerOnly);
        else if (runtime == "open")
            makeFolder("runtime", ownerOnly | QFile::ReadOther | QFile::ExeOther);
        makeFolder("tmp", ownerOnly);
        // The name of the fallback folder below TMPDIR carries the effective user id. It must be
        // the very name the program builds, or the prepared folder would go unnoticed.
        const QString ownFolder = path("tmp/vkelto-" + QString::number(::geteuid()));
        if (own == "private" || own == "foreign")
            makeFolder("tmp/vkelto-" + QString::number(::geteuid()), ownerOnly);
        else if (own == "open")
            makeFolder("tmp/vkelto-" + QString::number(::geteuid()),
                       ownerOnly | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        else if (own == "link")
            QVERIFY(QFile::link(makeFolder("elsewhere", ownerOnly), ownFolder));
        // Done last, after the folder has its permissions. Mode and name are then as in the
        // "private" case and the owner is the one difference.
        if (own == "foreign")
            QCOMPARE(::chown(QFile::encodeName(ownFolder), 65534, 65534), 0);

        TestSupport::ScopedVariable runtimeVariable(
            "XDG_RUNTIME_DIR", runtime.isEmpty() ? QByteArray() : runtimeFolder.toLocal8Bit());
        TestSupport::ScopedVariable temporary("TMPDIR", path("tmp").toLocal8Bit());
        QString refusal;
        const QString name = SingleInstance::serverName(&refusal);
        SingleInstance instance;
        const SingleInstance::Claim claim = instance.claim({});
        if (expected.isEmpty()) {
            QCOMPARE(name, QString());
            // The refusal has to name the folder that stood in the way.
            QVERIFY(refusal.contains(ownFolder));
            QCOMPARE(claim, SingleInstance::Claim::NoChannel);
            // Nothing may have been created through the link in the folder it points to. In the
            // rows without a link that folder does not exist.
            QVERIFY(!QFileInfo(path("elsewhere")).exists() || QDir(path("elsewhere")).isEmpty());
            return;
        }
        const QString folder = expected == "runtime" ? runtimeFolder : ownFolder;
        QCOMPARE(QFileInfo(name).path(), folder);
        QCOMPARE(claim, SingleInstance::Claim::Listening);
        QVERIFY(QFileInfo::exists(name));
        // lstat does not follow links, so a link to a folder would fail the S_ISDIR check.
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(folder), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        // The mask 077 keeps the bits of group and others: 0700 gives 0, while 0755 would give
        // 055. In the rows where the folder was not prepared, this checks the mode the program
        // gave it.
        QCOMPARE(info.st_mode & 077, 0u);
#endif
    }

    // A body is a row of entries, each a letter, a length of four bytes and that many bytes of
    // text: F for a file, W for the workspace.
    void aRequestIsTakenWholeOrRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("workspace");
        using State = InstanceRequestReader::State;
        const QString longest(InstanceRequestReader::kMaxPathBytes, 'p');
        QTest::newRow("files and a workspace")
            << encodeInstanceRequest({{"/a.asm", "/b ü.inc"}, "/w.klw"}) << int(State::Complete)
            << QStringList{"/a.asm", "/b ü.inc"} << "/w.klw";
        QTest::newRow("nothing asked")
            << encodeInstanceRequest({}) << int(State::Complete) << QStringList{} << "";
        QTest::newRow("the longest path") << encodeInstanceRequest({{longest}, {}})
                                          << int(State::Complete) << QStringList{longest} << "";
        QTest::newRow("a path too long") << encodeInstanceRequest({{longest + 'p'}, {}})
                                         << int(State::Refused) << QStringList{} << "";
        // The announced body and the eight bytes of header before it together exceed
        // kMaxRequestBytes. The header alone has to bring the refusal, as no body follows.
        QTest::newRow("announces more than allowed")
            << header(InstanceRequestReader::kMaxRequestBytes) << int(State::Refused)
            << QStringList{} << "";
        QTest::newRow("announces 2 GB")
            << header(0x7FFFFFFF) << int(State::Refused) << QStringList{} << "";
        QTest::newRow("bytes after the end") << encodeInstanceRequest({{"/a.asm"}, {}}) + 'x'
                                             << int(State::Refused) << QStringList{} << "";
        QTest::newRow("not a request")
            << QByteArray("GET / HTTP/1.0\r\n\r\n") << int(State::Refused) << QStringList{} << "";
        // The body ends after two of the four length bytes, so the announced size is met but the
        // entry is not.
        QTest::newRow("an entry cut short")
            << header(3) + QByteArray("F\0\0", 3) << int(State::Refused) << QStringList{} << "";
        // Each entry takes 1 + 4 + 1 = 6 bytes, so the size of 12 is right and the second W is the
        // one thing wrong.
        QTest::newRow("two workspaces") << header(12) + QByteArray("W\0\0\0\1aW\0\0\0\1b", 12)
                                        << int(State::Refused) << QStringList{} << "";
        // The size of 7 is 1 + 4 + 2. The byte C3 opens a sequence of two bytes, but "(" cannot
        // continue it.
        QTest::newRow("broken UTF-8") << header(7) + QByteArray("F\0\0\0\2\xC3(", 7)
                                      << int(State::Refused) << QStringList{} << "";
        // One missing byte is no error: the reader goes on waiting.
        QTest::newRow("half a request") << encodeInstanceRequest({{"/a.asm"}, {}}).chopped(1)
                                        << int(State::Incomplete) << QStringList{} << "";
    }
    void aRequestIsTakenWholeOrRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, state);
        QFETCH(QStringList, files);
        QFETCH(QString, workspace);
        // Byte by byte or all at once, the result is the same.
        for (const qsizetype piece : {qsizetype(1), bytes.size()}) {
            InstanceRequestReader reader;
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
            QCOMPARE(int(reader.state()), state);
            // A refused or unfinished request shows nothing of what was already read; in the row
            // with two workspaces the valid first one must not appear.
            QCOMPARE(reader.request().files, files);
            QCOMPARE(reader.request().workspace, workspace);
        }
    }

    // The last row does not begin with the mark of a request: it opens with a count of 1 and a
    // length of 0x7FFFFFFE, followed by 64 KB of text.
    void theRunningCopyDropsARequestOverTheLimits_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("announces 2 GB") << header(0x7FFFFFFF);
        QTest::newRow("a path over 64 KB") << encodeInstanceRequest(
            {{QString(InstanceRequestReader::kMaxPathBytes + 1, 'p')}, {}});
        QTest::newRow("a list announcing 2 GB of text")
            << QByteArray("\0\0\0\1\x7F\xFF\xFF\xFE", 8) + QByteArray(64 * 1024, 'x');
    }
    void theRunningCopyDropsARequestOverTheLimits() {
        QFETCH(QByteArray, bytes);
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::serverName());
        QVERIFY(socket.waitForConnected());
        // Created before the bytes are written, so that the disconnection cannot be missed.
        // Waiting on the spy also runs the event loop, which the running copy in this process
        // needs.
        QSignalSpy dropped(&socket, &QLocalSocket::disconnected);
        socket.write(bytes);
        QVERIFY(dropped.wait(5000));
        QCOMPARE(socket.readAll(), QByteArray());
        QVERIFY(openPaths().isEmpty());
    }

    // The steps are passed as int, since QTest would need a registered type for the enum.
    void aRequestIsCarriedOutOnlyOnceItsStartConfirmedIt_data() {
        QTest::addColumn<int>("lastStep");
        QTest::addColumn<bool>("opened");
        QTest::newRow("gone after the request") << int(Step::Request) << false;
        QTest::newRow("gone after the answer") << int(Step::Answer) << false;
        QTest::newRow("confirmed") << int(Step::Confirmation) << true;
    }
    void aRequestIsCarriedOutOnlyOnceItsStartConfirmedIt() {
        QFETCH(int, lastStep);
        QFETCH(bool, opened);
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        const QString file = write("asked.asm", "nop\r\n");
        sendRequest(file, Step(lastStep));
        // A request that follows is carried out after the first one was decided.
        const QString later = write("later.asm", "nop\r\n");
        sendRequest(later, Step::Confirmation);
        QTRY_VERIFY(openPaths().contains(later));
        QCOMPARE(openPaths().contains(file), opened);
    }

    // A running copy held up while a later start waits for it: the start gives up and opens
    // the file itself, and the running copy, going on, does not open it a second time.
    void aRequestGivenUpByItsStartIsDroppedByTheRunningCopy() {
#ifndef Q_OS_LINUX
        QSKIP("which files were opened is watched through inotify; copies are held with SIGSTOP");
#else
        QString name;
        // Fills in name as well. The runtime folder is a new one, so the channel waited for below
        // can only come from the copy started here.
        const QProcessEnvironment environment = privateProgramEnvironment(&name);
        OpenWatch watch;
        const QString file = write("held.asm", "nop\r\n");
        const QString later = write("later.asm", "nop\r\n");
        // Placed after the files were written, so that their creation is not taken for an open by
        // the program.
        watch.watch(file);
        watch.watch(later);

        QProcess running;
        running.setProcessEnvironment(environment);
        running.start(TestSupport::programPath(), {});
        QVERIFY(running.waitForStarted());
        // The socket's file appears when the running copy begins to listen.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(name), 20000);
        {
            // Once the running copy has let go of the lock, it holds nothing a start needs.
            Platform::FileLock lock(name + ".lock");
            QVERIFY(lock.isLocked());
        }
        // The lock taken above is released again at the end of its block, or the next start would
        // wait for this test. A stopped process still has its listening socket: the kernel accepts
        // the connection, but no answer comes.
        QCOMPARE(::kill(static_cast<pid_t>(running.processId()), SIGSTOP), 0);

        QProcess gaveUp;
        gaveUp.setProcessEnvironment(environment);
        gaveUp.start(TestSupport::programPath(), {"--open", file});
        QVERIFY(gaveUp.waitForStarted());
        QByteArray said;
        // readAllStandardError() empties the buffer, so the pieces are collected over the repeated
        // checks. The start first waits for kAnswerTimeoutMs itself, and the 20 seconds on top
        // leave time to open the file.
        QTRY_VERIFY_WITH_TIMEOUT((said += gaveUp.readAllStandardError()).contains("did not take") &&
                                     watch.opened().contains(file),
                                 SingleInstance::kAnswerTimeoutMs + 20000);
        QCOMPARE(gaveUp.state(), QProcess::Running);
        gaveUp.kill();
        gaveUp.waitForFinished();
        // The file has been opened once, by the start that gave up. Clearing the record before the
        // running copy goes on makes a second open visible.
        watch.forget();

        QCOMPARE(::kill(static_cast<pid_t>(running.processId()), SIGCONT), 0);
        // The running copy takes requests again; by the time a later one is carried out, the
        // one given up on was decided.
        QProcess next;
        next.setProcessEnvironment(environment);
        next.start(TestSupport::programPath(), {"--open", later});
        // This wait does not run the event loop, which is fine here because the copy that answers
        // is another process.
        QVERIFY(next.waitForFinished(20000));
        QCOMPARE(next.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(watch.opened().contains(later), 20000);
        // Meaningful only after later.asm was seen, since by then the running copy has dealt with
        // the earlier request.
        QVERIFY(!watch.opened().contains(file));
        QByteArray runningSaid;
        QTRY_VERIFY((runningSaid += running.readAllStandardError()).contains("gave up"));
        running.kill();
        running.waitForFinished();
#endif
    }

    void aRequestNobodyTakesIsOpenedByTheStartItself() {
        // A copy that holds the name but ends every connection without an answer.
        QLocalServer deaf;
        QVERIFY(deaf.listen(programServerName()));
        connect(&deaf, &QLocalServer::newConnection, &deaf, [&deaf] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QLocalSocket* socket = deaf.nextPendingConnection())
                socket->abort();
        });
        const QString file = write("lost.asm", "nop\r\n");
        QProcess copy;
        copy.setProcessEnvironment(programEnvironment());
        copy.start(TestSupport::programPath(), {"--open", file});
        QVERIFY(copy.waitForStarted());
        QByteArray said;
        // The event loop also has to run for the deaf server, which ends the connection from
        // within this process.
        QTRY_VERIFY_WITH_TIMEOUT((said += copy.readAllStandardError()).contains("request"), 20000);
        // It went on to a window of its own instead of ending as if delivered.
        QCOMPARE(copy.state(), QProcess::Running);
        copy.kill();
        copy.waitForFinished();
    }

    void aListenerOfAnotherUserGetsNothing() {
        if (!runsAsRoot())
            QSKIP("playing another user needs root");
        const QString record = path("received");
        // The stranger takes the name before the app starts, so the app finds a listener there
        // that belongs to another user.
        std::unique_ptr<QProcess> stranger =
            otherUser({"listen", SingleInstance::serverName(), record});
        QVERIFY(stranger);
        QVERIFY(stranger->waitForReadyRead(5000));
        if (!stranger->readAll().startsWith("ready"))
            QSKIP("another user cannot be played here");
        const QString file = write("secret.asm", "nop\r\n");
        TestSupport::StartedApp started({"--open", file});
        QVERIFY(started.started());
        // The file opened here, so the start did not regard its request as delivered.
        QCOMPARE(openPaths(), QStringList{file});
        // The name is this copy's own now: a later start reaches it.
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::serverName());
        QVERIFY(socket.waitForConnected());
        stranger->kill();
        stranger->waitForFinished();
        // The request would carry the path of secret.asm, so the word would show up in the record.
        // The helper has ended by now and can write nothing more.
        QVERIFY(!TestSupport::readFile(record).contains("secret"));
    }

    void aRequestFromAnotherUserIsIgnored() {
        if (!runsAsRoot())
            QSKIP("playing another user needs root");
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        const QString file = write("planted.asm", "nop\r\n");
        // A well-formed request, the same as a start of the user's own would send, so that its
        // sender is the one reason to ignore it.
        const QString request = write("request", encodeInstanceRequest({{file}, {}}));
        std::unique_ptr<QProcess> stranger =
            otherUser({"send", SingleInstance::serverName(), request});
        QVERIFY(stranger);
        // The spy's wait runs the event loop, which the app in this process needs to notice the
        // connection and drop it. The helper reads until then.
        QSignalSpy finished(stranger.get(), &QProcess::finished);
        QVERIFY(finished.wait(10000));
        if (stranger->exitCode() == 3)
            QSKIP("another user cannot be played here");
        QCOMPARE(stranger->exitCode(), 0);
        // Not even an "ok" may have come back.
        QCOMPARE(stranger->readAllStandardOutput(), QByteArray());
        QVERIFY(openPaths().isEmpty());
    }

    void ofManyStartsAtOnceOneRunsWithEveryFile() {
#ifndef Q_OS_LINUX
        QSKIP("which files were opened is watched through inotify");
#else
        constexpr int kCopies = 50;
        QDir(m_dir->path()).mkpath("runtime");
        QFile::setPermissions(path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The copies share one profile and one runtime folder and so compete for the same channel.
        QProcessEnvironment environment = programEnvironment();
        environment.insert("XDG_RUNTIME_DIR", path("runtime"));

        OpenWatch watch;
        QStringList files;
        for (int i = 0; i < kCopies; ++i) {
            files << write(QString("start%1.asm").arg(i), "nop\r\n");
            watch.watch(files.last());
        }
        std::vector<std::unique_ptr<QProcess>> copies;
        for (const QString& file : files) {
            auto copy = std::make_unique<QProcess>();
            copy->setProcessEnvironment(environment);
            copy->setProcessChannelMode(QProcess::MergedChannels);
            // The loop does not wait for a copy to be up before it starts the next, so the copies
            // race for the channel.
            copy->start(TestSupport::programPath(), {"--open", file});
            copies.push_back(std::move(copy));
        }
        auto running = [&copies] {
            return std::count_if(copies.begin(), copies.end(), [](const auto& copy) {
                return copy->state() != QProcess::NotRunning;
            });
        };
        // Both conditions are needed: the copies may have ended before the remaining one has
        // opened the last file. Of the 50, 49 must end and one stays.
        QTRY_VERIFY_WITH_TIMEOUT(running() == 1 && watch.opened().size() == kCopies, 30000);
        QCOMPARE(watch.opened(), QSet<QString>(files.begin(), files.end()));
        for (const auto& copy : copies) {
            // The copy still running is the one that won; it is killed, so its exit status says
            // nothing. The others have to end normally with 0, as a delivered request does.
            if (copy->state() != QProcess::NotRunning) {
                copy->kill();
                copy->waitForFinished();
                continue;
            }
            QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy->exitCode(), 0);
        }
#endif
    }
};

VKELTO_TEST_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"

#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "platform/Platform.h"

namespace {

constexpr int kConnectTimeoutMs = 2000;
// A connection that has not sent a whole request by then is dropped.
constexpr int kRequestTimeoutMs = 10000;
// Starts that come at once wait in the queue until the running copy takes them.
constexpr int kListenBacklog = 128;
constexpr qint64 kReadChunk = 64 * 1024;
constexpr QByteArrayView kAnswer = "ok";
constexpr QByteArrayView kConfirmation = "go";

QString fullPath(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

void say(const QString& text) {
    std::fprintf(stderr, "vkelto: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

// A connection's request, from its first byte until its start has confirmed it.
struct SingleInstance::PendingRequest {
    enum class Stage { Reading, Answered, Confirmed };
    Stage stage = Stage::Reading;
    InstanceRequestReader reader;
    QByteArray confirmation;
    QTimer* deadline = nullptr;
};

namespace {

// The lock that makes "find the running copy, else become it" one step among all starts.
QString lockPath(const QString& name) {
    return name + ".lock";
}

// Sends the request and waits a bounded time for the running copy's answer. The answer hands the
// request over, and this start says so; the running copy acts only on a request whose start
// said so. A start that stops waiting closes the connection without a word, so a running copy
// that was held up meanwhile drops the request that start opens itself: whatever the timing,
// exactly one of the two opens it.
bool deliver(QLocalSocket& socket, const InstanceRequest& request) {
    const QDeadlineTimer deadline(SingleInstance::kAnswerTimeoutMs);
    socket.write(encodeInstanceRequest(request));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    QByteArray answer;
    while (answer.size() < kAnswer.size()) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
        answer += socket.read(kAnswer.size() - answer.size());
    }
    if (answer != kAnswer)
        return false;
    // Written to a running copy that has gone since, the word fails, and this start goes on.
    socket.write(kConfirmation.data(), kConfirmation.size());
    return socket.waitForBytesWritten(kConnectTimeoutMs);
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    if (!m_server)
        return;
    // Closing removes the name; under the lock, so that a start that has just found the name
    // dead and made it anew does not lose it.
    Platform::FileLock lock(lockPath(m_name));
    m_server->close();
}

QString SingleInstance::serverName(QString* refusal) {
    const QString folder = Platform::privateRuntimeFolder(refusal);
    if (folder.isEmpty())
        return {};
    const QByteArray identity =
        qgetenv("DISPLAY") + '|' + qgetenv("WAYLAND_DISPLAY") + '|' +
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8();
    return QDir(folder).filePath(
        "vkelto-" +
        QString::fromLatin1(
            QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16)));
}

SingleInstance::Claim SingleInstance::claim(const QStringList& filesToOpen,
                                            const QString& workspaceToOpen) {
    QString refusal;
    const QString name = serverName(&refusal);
    if (name.isEmpty()) {
        say(QString("%1; this copy runs without reaching other copies").arg(refusal));
        return Claim::NoChannel;
    }
    InstanceRequest request;
    for (const QString& file : filesToOpen)
        request.files << fullPath(file);
    request.workspace = fullPath(workspaceToOpen);

    Platform::FileLock lock(lockPath(name));
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        if (Platform::peerIsSameUser(socket.socketDescriptor())) {
            lock.unlock();
            if (deliver(socket, request))
                return Claim::Delivered;
            socket.abort();
            say("the running copy did not take the request; this copy opens it itself");
            return Claim::Unanswered;
        }
        // Nothing goes to another user: this copy takes the name over.
        socket.abort();
        say(QString("%1 was held by another user; this copy takes it over").arg(name));
        QLocalServer::removeServer(name);
    } else if (socket.error() == QLocalSocket::ConnectionRefusedError) {
        // Left behind by a copy that ended without closing it: nobody answers on it.
        QLocalServer::removeServer(name);
    } else if (socket.error() != QLocalSocket::ServerNotFoundError) {
        // A copy that holds the name but takes no connections keeps it.
        say(QString("the running copy cannot be reached (%1); this copy opens the request itself")
                .arg(socket.errorString()));
        return Claim::Unanswered;
    }
    return listen(name) ? Claim::Listening : Claim::NoChannel;
}

bool SingleInstance::listen(const QString& name) {
    auto server = std::make_unique<QLocalServer>(this);
    server->setListenBacklogSize(kListenBacklog);
    if (!server->listen(name)) {
        say(QString("cannot open %1 (%2); this copy runs without reaching other copies")
                .arg(name, server->errorString()));
        return false;
    }
    m_name = name;
    m_server = server.release();
    return true;
}

void SingleInstance::serve() {
    if (!m_server)
        return;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
    takeConnections();
}

void SingleInstance::takeConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!Platform::peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kReadChunk);
        auto pending = std::make_shared<PendingRequest>();
        pending->deadline = new QTimer(socket);
        pending->deadline->setSingleShot(true);
        connect(pending->deadline, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        pending->deadline->start(kRequestTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, pending] { readFrom(*socket, *pending); });
        connect(socket, &QLocalSocket::disconnected, this, [pending] {
            if (pending->stage == PendingRequest::Stage::Answered)
                say("a later start gave up waiting for this copy and opens its request itself; "
                    "this copy drops it");
        });
        // A request sent while this copy was starting is there already.
        readFrom(*socket, *pending);
    }
}

void SingleInstance::readFrom(QLocalSocket& socket, PendingRequest& pending) {
    using Stage = PendingRequest::Stage;
    if (pending.stage == Stage::Reading) {
        InstanceRequestReader& reader = pending.reader;
        while (socket.bytesAvailable() > 0 &&
               reader.state() == InstanceRequestReader::State::Incomplete)
            reader.feed(socket.read(std::min(reader.bytesWanted(), kReadChunk)));
        if (reader.state() == InstanceRequestReader::State::Refused) {
            socket.abort();
            socket.deleteLater();
            return;
        }
        if (reader.state() != InstanceRequestReader::State::Complete)
            return;
        // The start's word comes at once unless it has given up, and then its end is closed:
        // there is nothing to time out.
        pending.deadline->stop();
        pending.stage = Stage::Answered;
        socket.write(kAnswer.data(), kAnswer.size());
        socket.flush();
    }
    if (pending.stage != Stage::Answered)
        return;
    while (socket.bytesAvailable() > 0 && pending.confirmation.size() < kConfirmation.size())
        pending.confirmation += socket.read(kConfirmation.size() - pending.confirmation.size());
    if (pending.confirmation.size() < kConfirmation.size())
        return;
    if (pending.confirmation != kConfirmation) {
        socket.abort();
        socket.deleteLater();
        return;
    }
    pending.stage = Stage::Confirmed;
    socket.disconnectFromServer();
    // Opening the files may ask the user things, which the later start need not wait for.
    const InstanceRequest request = pending.reader.request();
    if (!request.workspace.isEmpty())
        emit workspaceRequested(request.workspace);
    emit activationRequested(request.files);
}

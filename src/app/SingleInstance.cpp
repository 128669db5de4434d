#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
constexpr int kTimeoutMs = 2000;

QString fullPath(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}
} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() {
    const QByteArray identity =
        qgetenv("USER") + '|' + qgetenv("DISPLAY") + '|' + qgetenv("WAYLAND_DISPLAY") + '|' +
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8();
    return "vkelto-" +
           QString::fromLatin1(
               QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16));
}

bool SingleInstance::sendToRunning(const QStringList& filesToOpen, const QString& workspaceToOpen) {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    QStringList files;
    for (const QString& file : filesToOpen)
        files << fullPath(file);
    out << files << fullPath(workspaceToOpen);
    socket.write(message);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    // Wait for the running copy to take the request before this one ends.
    socket.waitForReadyRead(kTimeoutMs);
    return true;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName())) {
        // A channel left behind by a copy that crashed: nobody answers on it.
        QLocalServer::removeServer(serverName());
        if (!m_server->listen(serverName()))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A long request may arrive in pieces: act once all of it is there.
                QDataStream in(socket);
                in.startTransaction();
                QStringList files;
                QString workspace;
                in >> files >> workspace;
                if (!in.commitTransaction())
                    return;
                socket->write("ok");
                socket->flush();
                if (!workspace.isEmpty())
                    emit workspaceRequested(workspace);
                emit activationRequested(files);
            });
        }
    });
    return true;
}

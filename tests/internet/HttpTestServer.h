/*
 * Serves scripted HTTP answers to tests from a local port that the system picks. Bytes from a
 * connection are gathered per socket until the blank line that ends the request headers; then the
 * path is recorded, its handler is looked up and the handler writes the answer or ends the
 * connection. A path without a handler gets a 404. The work is driven by socket signals, so the
 * thread that owns the server has to run its event loop.
 */
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A small HTTP server on 127.0.0.1 that answers each path with a scripted behaviour and
// records the paths asked for.
class HttpTestServer {
public:
    using Handler = std::function<void(QTcpSocket&)>;

    HttpTestServer() {
        // No port is given, so the system chooses a free one and url() reads it back;
        // isListening() tells whether this worked.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QString url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void on(const QByteArray& path, Handler handler) {
        m_handlers.insert(path, std::move(handler));
    }

    static QByteArray reasonFor(int status) {
        switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

    // Extra headers must each end in "\r\n", because the blank line is added straight after them.
    // The lambda copies its arguments, since it runs long after reply() has returned.
    static Handler reply(int status, const QByteArray& body, const QByteArray& headers = {}) {
        return [=](QTcpSocket& socket) {
            socket.write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) +
                         "\r\nContent-Length: " + QByteArray::number(body.size()) +
                         "\r\nConnection: close\r\n" + headers + "\r\n" + body);
            socket.disconnectFromHost();
        };
    }
    static Handler redirect(const QByteArray& location) {
        return reply(302, {}, "Location: " + location + "\r\n");
    }
    // Accepts the request and never answers.
    static Handler silent() {
        return [](QTcpSocket&) {};
    }
    static Handler drop() {
        return [](QTcpSocket& socket) { socket.abort(); };
    }
    // A body far larger than any versions file, without a length given beforehand.
    static Handler huge() {
        // With no Content-Length the client learns where the body ends from the close.
        // disconnectFromHost() first sends what is still waiting, here 1,048,576 bytes of body.
        return [](QTcpSocket& socket) {
            socket.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            socket.write(QByteArray(1024 * 1024, 'x'));
            socket.disconnectFromHost();
        };
    }

    QStringList requests;

private:
    void serve(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in several pieces, so the bytes are kept between signals.
            QByteArray& request = m_pending[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            // "GET /a HTTP/1.1" split at spaces has "/a" at index 1; value() gives an empty path
            // if there is no such part.
            const QByteArray path = request.split(' ').value(1);
            // Ends the life of the request reference, so path has to be taken out before this. The
            // entry is gone before the handler can close the socket.
            m_pending.remove(socket);
            requests << QString::fromLatin1(path);
            const Handler handler = m_handlers.value(path, reply(404, "<html>Not Found</html>"));
            handler(*socket);
        });
    }

    QHash<QByteArray, Handler> m_handlers;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QTcpServer m_server; // last, so its connections close before the rest goes
};

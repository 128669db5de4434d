#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// What a later start of the program hands to the running copy: files to open and a workspace.
struct InstanceRequest {
    QStringList files;
    QString workspace;

    bool operator==(const InstanceRequest&) const = default;
};

// The request as it travels: "VKR2", the size of the rest as a 32-bit big-endian number,
// then entries of a kind byte ('F' a file, 'W' the workspace), a 32-bit big-endian size and
// that many bytes of UTF-8. The running copy answers "ok" and acts once the start has written
// "go" back; copies that knew "VKR1" acted on the answer alone and refuse each other's requests,
// so that such a start opens its files itself.
QByteArray encodeInstanceRequest(const InstanceRequest& request);

// Takes a request as its bytes arrive and reads it once all of them are there. Whatever the
// other end sends, the reader holds at most kMaxRequestBytes; a request that announces more,
// a path longer than kMaxPathBytes, bytes after the end or anything malformed refuse it.
class InstanceRequestReader {
public:
    static constexpr qsizetype kMaxRequestBytes = 1024 * 1024;
    static constexpr qsizetype kMaxPathBytes = 64 * 1024;

    enum class State { Incomplete, Complete, Refused };

    // How many more bytes the request can take at this point.
    qsizetype bytesWanted() const;
    // Takes the next bytes of the request, in pieces of any size.
    State feed(QByteArrayView bytes);
    State state() const { return m_state; }
    // The request, once Complete.
    const InstanceRequest& request() const { return m_request; }

private:
    void readHeader();
    void readBody();
    bool parseBody(QByteArrayView body);
    void refuse();

    QByteArray m_bytes;
    qsizetype m_expected = 0;
    State m_state = State::Incomplete;
    InstanceRequest m_request;
};

/*
 * Turns a request into one block of bytes and rebuilds it from a stream that may arrive in pieces
 * of any size. The reader first collects the fixed header, learns the total length from it, then
 * collects the body and parses it in one go. Refusal is final and empties both the buffer and the
 * request, so nothing half parsed is left behind.
 */
#include "app/InstanceRequest.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {

constexpr QByteArrayView kMagic = "VKR2";
constexpr qsizetype kHeaderBytes = 8;
constexpr qsizetype kEntryHeaderBytes = 5;
constexpr char kFileKind = 'F';
constexpr char kWorkspaceKind = 'W';

void appendSize(QByteArray& bytes, qsizetype size) {
    char number[4];
    qToBigEndian(static_cast<quint32>(size), number);
    bytes.append(number, sizeof number);
}

quint32 sizeAt(QByteArrayView bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.data() + at);
}

void appendEntry(QByteArray& bytes, char kind, const QString& path) {
    const QByteArray text = path.toUtf8();
    bytes.append(kind);
    appendSize(bytes, text.size());
    bytes.append(text);
}

// A path is well-formed UTF-8 without a zero byte: the system could not name it otherwise.
bool decodePath(QByteArrayView bytes, QString* path) {
    if (bytes.isEmpty() || bytes.contains('\0'))
        return false;
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *path = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QByteArray encodeInstanceRequest(const InstanceRequest& request) {
    QByteArray body;
    for (const QString& file : request.files)
        appendEntry(body, kFileKind, file);
    // An empty workspace gets no entry: the reader refuses an entry without bytes, and the whole
    // request with it.
    if (!request.workspace.isEmpty())
        appendEntry(body, kWorkspaceKind, request.workspace);
    QByteArray bytes(kMagic.data(), kMagic.size());
    appendSize(bytes, body.size());
    return bytes + body;
}

qsizetype InstanceRequestReader::bytesWanted() const {
    if (m_state != State::Incomplete)
        return 0;
    if (m_bytes.size() < kHeaderBytes)
        return kHeaderBytes - m_bytes.size();
    return m_expected - m_bytes.size();
}

InstanceRequestReader::State InstanceRequestReader::feed(QByteArrayView bytes) {
    while (!bytes.isEmpty() && m_state == State::Incomplete) {
        // Takes no more than the current part still needs, so the sizes compared below are met
        // exactly. A single file "/a" makes a body of 1 + 4 + 2 = 7 bytes: the first 8 bytes
        // complete the header, which sets m_expected to 15, and the next 7 complete the body.
        const qsizetype taken = std::min(bytes.size(), bytesWanted());
        m_bytes.append(bytes.data(), taken);
        bytes = bytes.sliced(taken);
        if (m_bytes.size() == kHeaderBytes)
            readHeader();
        else if (m_bytes.size() == m_expected)
            readBody();
    }
    // One connection carries one request: anything after it is not ours to read.
    if (!bytes.isEmpty())
        refuse();
    return m_state;
}

void InstanceRequestReader::readHeader() {
    const quint32 bodySize = sizeAt(m_bytes, kMagic.size());
    if (!QByteArrayView(m_bytes).startsWith(kMagic) ||
        bodySize > static_cast<quint32>(kMaxRequestBytes - kHeaderBytes)) {
        refuse();
        return;
    }
    m_expected = kHeaderBytes + static_cast<qsizetype>(bodySize);
    // With an empty body no further bytes would come to start the parse, so it runs at once and
    // yields an empty request.
    if (m_expected == kHeaderBytes)
        readBody();
}

void InstanceRequestReader::readBody() {
    if (!parseBody(QByteArrayView(m_bytes).sliced(kHeaderBytes))) {
        refuse();
        return;
    }
    m_state = State::Complete;
    m_bytes.clear();
}

void InstanceRequestReader::refuse() {
    m_state = State::Refused;
    m_bytes.clear();
    m_request = {};
}

bool InstanceRequestReader::parseBody(QByteArrayView body) {
    bool haveWorkspace = false;
    qsizetype at = 0;
    while (at < body.size()) {
        if (body.size() - at < kEntryHeaderBytes)
            return false;
        const char kind = body[at];
        const quint32 size = sizeAt(body, at + 1);
        at += kEntryHeaderBytes;
        // Keeps the slice below, and at after it, within the body.
        if (size > static_cast<quint32>(kMaxPathBytes) ||
            static_cast<qsizetype>(size) > body.size() - at)
            return false;
        QString path;
        if (!decodePath(body.sliced(at, size), &path))
            return false;
        at += size;
        if (kind == kFileKind) {
            m_request.files << path;
        } else if (kind == kWorkspaceKind && !haveWorkspace) {
            m_request.workspace = path;
            haveWorkspace = true;
        } else {
            // An unknown kind or a second workspace; refuse() then drops the files gathered so
            // far.
            return false;
        }
    }
    return true;
}

/*
 * Rebuilds a document's state by reading a recovery file strictly front to back: a header, a
 * snapshot of the text, then changes replayed on that snapshot in file order. Each of these parts
 * ends in a checksum that must match before its contents reach the state. A bad header or snapshot
 * refuses the file, and so does an intact change that does not fit the text. A change that cannot
 * be read only ends the replay, keeps what came before it and sets incomplete.
 */
#include "recovery/RecoveryFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include "platform/Platform.h"
#include "recovery/RecoveryJournal.h"

namespace {

// The bytes of a file read in order, never more at a time than are left in it.
class Cursor {
public:
    explicit Cursor(QFile& file) : m_file(file), m_left(file.size()) {}

    qint64 left() const { return m_left; }
    // Exactly count bytes, or nothing when fewer are left or the read fails.
    std::optional<QByteArray> take(qint64 count) {
        // Tested before the buffer is allocated, so a damaged length cannot ask for more memory
        // than the file has bytes left.
        if (count < 0 || count > m_left)
            return std::nullopt;
        QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
        if (m_file.read(bytes.data(), count) != count)
            return std::nullopt;
        m_left -= count;
        return bytes;
    }

private:
    QFile& m_file;
    qint64 m_left;
};

// There is no bounds check here: the caller makes sure that at plus the size of T lies within
// bytes.
template <typename T> T get(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<T>(bytes.constData() + at);
}

quint32 storedChecksum(const QByteArray& bytes) {
    return get<quint32>(bytes, bytes.size() - 4);
}

QByteArrayView withoutChecksum(const QByteArray& bytes, qsizetype from = 0) {
    return QByteArrayView(bytes).sliced(from, bytes.size() - from - 4);
}

bool validName(const RecoveryHeader& header) {
    if (header.name.isEmpty() || header.name.contains(QChar(0)))
        return false;
    // A caption is no path; a path is whole, never relative to wherever the program runs.
    if (header.untitled)
        return !header.name.contains('/') && !header.name.contains('\\');
    // Comparing with the cleaned form refuses detours: "/a/../b" cleans to "/b" and so does not
    // pass.
    return QDir::isAbsolutePath(header.name) && QDir::cleanPath(header.name) == header.name;
}

class Reader {
public:
    explicit Reader(const QString& path) : m_path(path) {}

    RecoveryFile::Result read() {
        QFile file;
        QString error;
        if (Platform::openRegularFile(file, m_path, error) != Platform::FileKind::Regular)
            return refuse(error.isEmpty() ? QString("it is not a regular file") : error);
        Cursor cursor(file);
        RecoveryFile::Result result;
        RecoveryState state;
        if (!readHeader(cursor, state.header) || !readSnapshot(cursor, state.text))
            return refuse(m_reason);
        // After an unreadable change the start of the next one is unknown, since its length cannot
        // be relied on, so the replay stops there.
        while (cursor.left() > 0) {
            const std::optional<RecoveryChange> change = readChange(cursor);
            if (!change) {
                result.incomplete = true;
                break;
            }
            if (!apply(*change, state))
                return refuse("it holds a change outside its text");
        }
        // Each applied change replaces the caret and has checked it already, so this matters for a
        // file without changes, where the header's caret meets the snapshot for the first time.
        if (state.header.caret < 0 || state.header.caret > state.text.size())
            return refuse("its caret lies outside its text");
        // The state is handed over only here, so a refusal never carries a half-built one.
        result.state = std::move(state);
        return result;
    }

private:
    // The reason completes a sentence after a colon, so reasons start in lower case and have no
    // full stop.
    RecoveryFile::Result refuse(const QString& reason) const {
        RecoveryFile::Result result;
        result.refusal = QString("The recovery file %1 cannot be used: %2.")
                             .arg(QDir::toNativeSeparators(m_path), reason);
        return result;
    }

    bool fail(const QString& reason) {
        m_reason = reason;
        return false;
    }

    bool readHeader(Cursor& cursor, RecoveryHeader& header) {
        using namespace RecoveryJournal;
        // The 8 bytes after the magic are the version and the length of the header body, 4 each.
        const std::optional<QByteArray> start = cursor.take(kMagic.size() + 8);
        if (!start || QByteArrayView(*start).first(kMagic.size()) != kMagic)
            return fail("it is not a recovery file");
        const quint32 version = get<quint32>(*start, kMagic.size());
        if (version != kVersion)
            return fail(QString("it was written in format %1, which this version of the program "
                                "does not read")
                            .arg(version));
        const quint32 length = get<quint32>(*start, kMagic.size() + 4);
        if (length < kHeaderFixedBytes || length > kHeaderFixedBytes + kMaxNameBytes)
            return fail("its header is damaged");
        const std::optional<QByteArray> body = cursor.take(length + 4);
        if (!body)
            return fail("it ends within its header");
        // The checksum covers the version, the length and the body, but not the magic.
        const QByteArray checked = QByteArray(*start).sliced(kMagic.size()) + *body;
        if (crc32(withoutChecksum(checked)) != storedChecksum(checked))
            return fail("its header is damaged");
        const quint8 flags = get<quint8>(*body, 0);
        const quint8 encoding = get<quint8>(*body, 1);
        const quint32 nameLength = get<quint32>(*body, kHeaderFixedBytes - 4);
        // Only the two lowest flag bits may be set, so 3 passes and 4 does not. The name's length
        // must also agree with the length of the whole body.
        if ((flags & ~3) != 0 || get<quint16>(*body, 2) != 0 ||
            encoding > static_cast<quint8>(RecoveryHeader::Encoding::Utf8WithMark) ||
            nameLength != length - kHeaderFixedBytes)
            return fail("its header is damaged");
        header.untitled = (flags & 1) != 0;
        header.baseExists = (flags & 2) != 0;
        header.encoding = static_cast<RecoveryHeader::Encoding>(encoding);
        header.caret = get<qint64>(*body, 4);
        header.baseSize = get<qint64>(*body, 12);
        header.baseModifiedMs = get<qint64>(*body, 20);
        header.baseChangedMs = get<qint64>(*body, 28);
        // Stateless makes a UTF-8 sequence cut off at the end count as an error instead of being
        // held for a next call. Decoding happens on the assignment to the name, so hasError means
        // something only after it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        header.name = decoder(QByteArrayView(*body).sliced(kHeaderFixedBytes, nameLength));
        if (decoder.hasError() || !validName(header))
            return fail("the document it names is no full path or caption");
        return true;
    }

    bool readSnapshot(Cursor& cursor, QByteArray& text) {
        using namespace RecoveryJournal;
        const std::optional<QByteArray> lengthBytes = cursor.take(8);
        if (!lengthBytes)
            return fail("it ends before its text");
        // The upper limit is tested unsigned and first, so a huge value is rejected before the
        // cast to qint64 could make it negative.
        const quint64 length = get<quint64>(*lengthBytes, 0);
        // Checked against what the file holds before anything is allocated for it.
        if (length > static_cast<quint64>(kMaxTextBytes) ||
            static_cast<qint64>(length) + 4 > cursor.left())
            return fail("it ends within its text");
        std::optional<QByteArray> bytes = cursor.take(static_cast<qint64>(length));
        const std::optional<QByteArray> checksum = cursor.take(4);
        if (!bytes || !checksum)
            return fail("it ends within its text");
        // The checksum runs on from that of the length bytes, so it covers the length and the text
        // as one block.
        if (crc32(*bytes, crc32(*lengthBytes)) != get<quint32>(*checksum, 0))
            return fail("its text is damaged");
        text = std::move(*bytes);
        return true;
    }

    // The next change, or nothing when the rest of the file is no whole change.
    static std::optional<RecoveryChange> readChange(Cursor& cursor) {
        using namespace RecoveryJournal;
        // kRecordFixedBytes includes the 4 checksum bytes, which come after the inserted text and
        // are read with it below.
        const std::optional<QByteArray> fixed = cursor.take(kRecordFixedBytes - 4);
        if (!fixed)
            return std::nullopt;
        const quint32 length = get<quint32>(*fixed, 24);
        // Widened before adding: in 32 bits a length of 4294967295 plus 4 would wrap to 3 and pass
        // as a short record.
        const std::optional<QByteArray> rest = cursor.take(qint64(length) + 4);
        if (!rest)
            return std::nullopt;
        const QByteArray record = *fixed + *rest;
        if (crc32(withoutChecksum(record)) != storedChecksum(record))
            return std::nullopt;
        RecoveryChange change;
        change.position = get<qint64>(record, 0);
        change.removed = get<qint64>(record, 8);
        change.caret = get<qint64>(record, 16);
        change.inserted = record.sliced(kRecordFixedBytes - 4, length);
        return change;
    }

    // Makes every check before it changes anything, so a refused change leaves text and caret as
    // they were.
    static bool apply(const RecoveryChange& change, RecoveryState& state) {
        const qint64 size = state.text.size();
        // Subtracting avoids the overflow that position plus removed could cause. With 10 bytes of
        // text, position 8 and removed 3 are refused, as 3 exceeds 10 - 8.
        if (change.position < 0 || change.removed < 0 || change.position > size ||
            change.removed > size - change.position)
            return false;
        // The caret belongs to the text after the change: 10 bytes less 2 removed plus 5 inserted
        // allow a caret from 0 to 13.
        const qint64 newSize = size - change.removed + change.inserted.size();
        if (newSize > RecoveryJournal::kMaxTextBytes || change.caret < 0 || change.caret > newSize)
            return false;
        // A change that neither removes nor inserts only moves the caret.
        if (change.removed > 0 || !change.inserted.isEmpty())
            state.text.replace(change.position, change.removed, change.inserted);
        state.header.caret = change.caret;
        return true;
    }

    QString m_path;
    QString m_reason;
};

} // namespace

RecoveryFile::Result RecoveryFile::read(const QString& path) {
    return Reader(path).read();
}

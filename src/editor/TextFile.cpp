#include "editor/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <initializer_list>
#include <new>
#include <optional>

#include "platform/Platform.h"

namespace {

// Why a path of this kind is not read or written as a file; "" for a regular or missing one.
QString refusal(Platform::FileKind kind) {
    switch (kind) {
    case Platform::FileKind::Missing:
    case Platform::FileKind::Regular:
        return {};
    case Platform::FileKind::Folder:
        return "It is a folder, not a file.";
    case Platform::FileKind::NamedPipe:
        return "It is a named pipe, not a regular file.";
    case Platform::FileKind::Device:
        return "It is a device, not a regular file.";
    case Platform::FileKind::Socket:
        return "It is a socket, not a regular file.";
    case Platform::FileKind::Other:
        break;
    }
    return "It is not a regular file.";
}

QString tooLarge(qint64 size) {
    return QString("It is %1 bytes long, more than the %2 bytes the editor can hold.")
        .arg(size)
        .arg(TextFile::kMaxDocumentBytes);
}

// Reads up to limit bytes into sink; with whole set, a file that holds more is refused instead.
TextFile::ReadResult readUpTo(const QString& path, qint64 limit, bool whole,
                              const TextFile::Sink& sink) {
    QFile file;
    QString error;
    const Platform::FileKind kind = Platform::openRegularFile(file, path, error);
    if (kind != Platform::FileKind::Regular)
        return error.isEmpty() ? TextFile::ReadResult{{}, refusal(kind), true}
                               : TextFile::ReadResult{{}, error};
    // The size on disk is checked before anything is read; files that report no size (those
    // the system makes up as they are read) are measured while reading.
    if (whole && file.size() > limit)
        return {{}, tooLarge(file.size()), true};
    try {
        sink.start(std::min(file.size(), limit));
        QByteArray block(std::min(limit, TextFile::kBlockBytes), Qt::Uninitialized);
        for (qint64 done = 0; done < limit;) {
            const qint64 got =
                file.read(block.data(), std::min<qint64>(limit - done, block.size()));
            if (got <= 0)
                break;
            sink.block(QByteArrayView(block.constData(), got));
            done += got;
            if (whole && done == limit && !file.read(1).isEmpty())
                return {{}, tooLarge(std::max(file.size(), limit + 1)), true};
        }
        if (file.error() != QFileDevice::NoError)
            return {{}, file.errorString()};
        return {};
    } catch (const std::bad_alloc&) {
        return {{}, "There is not enough memory to read it."};
    }
}

// Passes the blocks of a file on to a sink without the UTF-8 mark the file may begin with.
// Bytes that could still be the start of the mark are held back until it is known.
class MarkFilter {
public:
    explicit MarkFilter(const TextFile::Sink& sink) : m_sink(sink) {}

    TextFile::Sink sink() {
        return {m_sink.start, [this](QByteArrayView block) { add(block); }};
    }
    // After the last block: what was held back of a file too short to hold the whole mark.
    void finish() {
        if (!m_decided)
            m_sink.block(m_head);
    }
    bool hadMark() const { return m_mark; }

private:
    void add(QByteArrayView block) {
        if (!m_decided) {
            const qsizetype taken =
                std::min(TextFile::kUtf8Mark.size() - m_head.size(), block.size());
            m_head.append(block.first(taken));
            block = block.sliced(taken);
            if (m_head.size() < TextFile::kUtf8Mark.size() &&
                TextFile::kUtf8Mark.startsWith(m_head))
                return;
            m_decided = true;
            m_mark = m_head == TextFile::kUtf8Mark;
            if (!m_mark)
                m_sink.block(m_head);
        }
        if (!block.isEmpty())
            m_sink.block(block);
    }

    const TextFile::Sink& m_sink;
    QByteArray m_head;
    bool m_decided = false;
    bool m_mark = false;
};

TextFile::ReadResult readTextUpTo(const QString& path, qint64 limit, bool whole,
                                  const TextFile::Sink& sink) {
    MarkFilter filter(sink);
    TextFile::ReadResult result = readUpTo(path, limit, whole, filter.sink());
    if (result.error.isEmpty()) {
        filter.finish();
        result.utf8Mark = filter.hadMark();
    }
    return result;
}

// Reads up to limit bytes into the result, as text when asText is set.
TextFile::ReadResult readBytesUpTo(const QString& path, qint64 limit, bool whole, bool asText) {
    QByteArray bytes;
    const TextFile::Sink sink{[&bytes](qint64 size) { bytes.reserve(size); },
                              [&bytes](QByteArrayView block) { bytes.append(block); }};
    TextFile::ReadResult result =
        asText ? readTextUpTo(path, limit, whole, sink) : readUpTo(path, limit, whole, sink);
    if (result.error.isEmpty())
        result.bytes = std::move(bytes);
    return result;
}

// Writes the pieces one after another. A write that stops short is tried on from where it
// stopped: the next one tells why. Returns the reason of a failure, or "".
QString writeAll(QFileDevice& file, std::initializer_list<QByteArrayView> pieces) {
    for (const QByteArrayView piece : pieces) {
        for (qint64 written = 0; written < piece.size();) {
            const qint64 step = file.write(piece.data() + written, piece.size() - written);
            if (step <= 0)
                return file.errorString();
            written += step;
        }
    }
    return {};
}

// The old file is emptied and written again: every name of it keeps showing the new text.
QString writeInPlace(const QString& path, std::initializer_list<QByteArrayView> pieces) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return file.errorString();
    const QString error = writeAll(file, pieces);
    return error.isEmpty() ? Platform::syncToDisk(file) : error;
}

QString writeReplacing(const QString& path, std::initializer_list<QByteArrayView> pieces) {
    QSaveFile file(path);
    // Unbuffered, a write that fails says why (a full disk, the file-size limit) at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    Platform::takeOverAttributes(file, path);
    const QString error = writeAll(file, pieces);
    if (!error.isEmpty()) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

TextFile::WriteResult writeFile(const QString& path, std::initializer_list<QByteArrayView> pieces,
                                TextFile::ReadOnly readOnly) {
    // Writing to a named pipe would wait for a reader for good, and a device is no file.
    const QString refused = refusal(Platform::fileKind(path));
    if (!refused.isEmpty())
        return {refused};
    std::optional<Platform::OwnFileWriteGrant> grant;
    if (readOnly == TextFile::ReadOnly::ReplaceOwn)
        grant.emplace(path);
    // A new file in the old one's place would leave the file's other names with the old text.
    if (Platform::hasOtherNames(path))
        return {writeInPlace(path, pieces), true};
    return {writeReplacing(path, pieces)};
}

} // namespace

const char* TextFile::lineBreak(LineEnd lineEnd) {
    return lineEnd == LineEnd::Lf ? "\n" : "\r\n";
}

QByteArray TextFile::withLineEnds(const QByteArray& bytes, LineEnd lineEnd) {
    const QByteArrayView lineBreak(TextFile::lineBreak(lineEnd));
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 32 + 2);
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\r') {
            out.append(lineBreak);
            if (i + 1 < size && data[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out.append(lineBreak);
        } else {
            out.append(c);
        }
    }
    return out;
}

TextFile::ReadResult TextFile::read(const QString& path) {
    return readBytesUpTo(path, kMaxDocumentBytes, true, false);
}

TextFile::ReadResult TextFile::readText(const QString& path) {
    return readBytesUpTo(path, kMaxDocumentBytes, true, true);
}

TextFile::ReadResult TextFile::readStart(const QString& path, qsizetype bytes) {
    return readBytesUpTo(path, bytes, false, false);
}

TextFile::ReadResult TextFile::readTextInto(const QString& path, const Sink& sink) {
    return readTextUpTo(path, kMaxDocumentBytes, true, sink);
}

TextFile::WriteResult TextFile::writeText(const QString& path, const QByteArray& text,
                                          bool utf8Mark, ReadOnly readOnly) {
    return writeFile(path, {utf8Mark ? kUtf8Mark : QByteArrayView(), text}, readOnly);
}

QString TextFile::write(const QString& path, const QByteArray& bytes) {
    return writeFile(path, {bytes}, ReadOnly::Refuse).error;
}

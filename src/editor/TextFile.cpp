#include "editor/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <new>

#include "app/Platform.h"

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

// Reads up to limit bytes into the result.
TextFile::ReadResult readBytesUpTo(const QString& path, qint64 limit, bool whole) {
    QByteArray bytes;
    TextFile::ReadResult result =
        readUpTo(path, limit, whole,
                 {[&bytes](qint64 size) { bytes.reserve(size); },
                  [&bytes](QByteArrayView block) { bytes.append(block); }});
    if (result.error.isEmpty())
        result.bytes = std::move(bytes);
    return result;
}

} // namespace

QByteArray TextFile::withCrLf(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 32 + 2);
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\r') {
            out.append("\r\n", 2);
            if (i + 1 < size && data[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out.append("\r\n", 2);
        } else {
            out.append(c);
        }
    }
    return out;
}

TextFile::ReadResult TextFile::read(const QString& path) {
    return readBytesUpTo(path, kMaxDocumentBytes, true);
}

TextFile::ReadResult TextFile::readStart(const QString& path, qsizetype bytes) {
    return readBytesUpTo(path, bytes, false);
}

TextFile::ReadResult TextFile::readInto(const QString& path, const Sink& sink) {
    return readUpTo(path, kMaxDocumentBytes, true, sink);
}

QString TextFile::write(const QString& path, const QByteArray& bytes) {
    // Writing to a named pipe would wait for a reader for good, and a device is no file.
    const QString refused = refusal(Platform::fileKind(path));
    if (!refused.isEmpty())
        return refused;
    QSaveFile file(path);
    // Unbuffered, a write that fails says why (a full disk, the file-size limit) at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    Platform::takeOverAttributes(file, path);
    // A write that stops short is tried on from where it stopped: the next one tells why.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            const QString error = file.errorString();
            file.cancelWriting();
            return error;
        }
        written += step;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

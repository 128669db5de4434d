/*
 * Turns a document's state and its changes into the bytes of a recovery file, and writes whole
 * files. The helpers append to a byte array field by field, so the order of the calls is the
 * layout of the file. writeSnapshot puts header, text and checksum on disk itself, while
 * recordBytes only hands back bytes for the caller to append behind a snapshot. Nothing is kept
 * between calls.
 */
#include "recovery/RecoveryJournal.h"

#include <QFile>
#include <QtEndian>
#include <array>
#include <filesystem>
#include <system_error>

#include "platform/Platform.h"

namespace {

// Entry i is the remainder of the single byte i, worked out bit by bit with the reflected CRC-32
// polynomial; entry 1, for example, is 0x77073096.
constexpr std::array<quint32, 256> makeCrcTable() {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrcTable = makeCrcTable();

// The type named in the call sets the width of the field: put<quint32> of 1 appends 01 00 00 00 on
// any machine.
template <typename T> void put(QByteArray& bytes, T value) {
    const T little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// Covers what the array holds from the given offset up to now, so it must come after the last
// field.
void putChecksum(QByteArray& bytes, qsizetype from) {
    put<quint32>(bytes, RecoveryJournal::crc32(QByteArrayView(bytes).sliced(from)));
}

} // namespace

// Inverting on the way in and out lets a result be passed back as crc: crc32(b, crc32(a)) equals
// the checksum of a followed by b.
quint32 RecoveryJournal::crc32(QByteArrayView bytes, quint32 crc) {
    crc = ~crc;
    for (const char byte : bytes)
        crc = kCrcTable[(crc ^ static_cast<quint8>(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

QByteArray RecoveryJournal::headerBytes(const RecoveryHeader& header) {
    const QByteArray name = header.name.toUtf8();
    QByteArray bytes(kMagic.data(), kMagic.size());
    put<quint32>(bytes, kVersion);
    // Counts from the flags to the end of the name, without the checksum: a name of 10 bytes gives
    // 50.
    put<quint32>(bytes, static_cast<quint32>(kHeaderFixedBytes + name.size()));
    put<quint8>(bytes, (header.untitled ? 1 : 0) | (header.baseExists ? 2 : 0));
    put<quint8>(bytes, static_cast<quint8>(header.encoding));
    put<quint16>(bytes, 0);
    put<qint64>(bytes, header.caret);
    put<qint64>(bytes, header.baseSize);
    put<qint64>(bytes, header.baseModifiedMs);
    put<qint64>(bytes, header.baseChangedMs);
    put<quint32>(bytes, static_cast<quint32>(name.size()));
    bytes += name;
    putChecksum(bytes, kMagic.size());
    return bytes;
}

QByteArray RecoveryJournal::snapshotLengthBytes(qint64 length) {
    QByteArray bytes;
    put<quint64>(bytes, static_cast<quint64>(length));
    return bytes;
}

QByteArray RecoveryJournal::recordBytes(const RecoveryChange& change) {
    QByteArray bytes;
    // Inserting 3 bytes makes a record of 32 + 3 = 35 bytes.
    bytes.reserve(kRecordFixedBytes + change.inserted.size());
    put<qint64>(bytes, change.position);
    put<qint64>(bytes, change.removed);
    put<qint64>(bytes, change.caret);
    put<quint32>(bytes, static_cast<quint32>(change.inserted.size()));
    bytes += change.inserted;
    putChecksum(bytes, 0);
    return bytes;
}

QString RecoveryJournal::writeSnapshot(const QString& path, const RecoveryState& state) {
    QString written = path;
    // "a.vkr" is written as "a.vkr.new", in the same folder, so the rename stays within one file
    // system.
    if (written.endsWith(kSuffix))
        written.chop(kSuffix.size());
    written += kNewSuffix;
    QFile file(written);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    // Narrowed before the first byte of the text is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray length = snapshotLengthBytes(state.text.size());
    QByteArray checksum;
    // Chained over length and text, which spares joining them into a second copy of the text.
    put<quint32>(checksum, crc32(state.text, crc32(length)));
    const auto write = [&file](const QByteArray& bytes) {
        return file.write(bytes) == bytes.size();
    };
    QString error;
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (!write(headerBytes(state.header)) || !write(length) || !write(state.text) ||
        !write(checksum) || !file.flush())
        error = file.errorString();
    else
        error = Platform::syncToDisk(file);
    file.close();
    // Renamed over the old file in one step, so that there is a whole file at path all along.
    std::error_code renameError;
    if (error.isEmpty())
        std::filesystem::rename(QFile(written).filesystemFileName(),
                                QFile(path).filesystemFileName(), renameError);
    if (renameError)
        error = QString::fromStdString(renameError.message());
    if (!error.isEmpty())
        QFile::remove(written);
    return error;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <limits>

#include "recovery/RecoveryState.h"

// The layout of a recovery file, in little-endian order:
//   header    "VKELTOrj", format version, length of what follows, flags, encoding, caret, the
//             base file's size and times, the name; then a CRC-32 of all after the magic
//   snapshot  length of the text, the text, a CRC-32 of both
//   changes   any number of: position, removed length, caret, inserted length, the inserted
//             bytes, a CRC-32 of the record
// Changes are only ever appended, so a write cut short by a crash leaves a tail that fails
// its checksum, and everything before it is a whole state of the document.
namespace RecoveryJournal {
inline constexpr QByteArrayView kMagic("VKELTOrj", 8);
inline constexpr quint32 kVersion = 1;
// What the header holds besides the name.
inline constexpr qint64 kHeaderFixedBytes = 40;
inline constexpr qint64 kMaxNameBytes = 64 * 1024;
// The most text a file holds: as much as a document may (the view counts in int, half of
// that range is what a document may hold).
inline constexpr qint64 kMaxTextBytes = std::numeric_limits<int>::max() / 2;
// A change record besides its inserted bytes: three positions, a length and the checksum.
inline constexpr qint64 kRecordFixedBytes = 8 * 3 + 4 + 4;
// The file name of recovery files, and of a file being written to replace one.
inline constexpr QLatin1String kSuffix(".vkr");
inline constexpr QLatin1String kNewSuffix(".vkr.new");

quint32 crc32(QByteArrayView bytes, quint32 crc = 0);

QByteArray headerBytes(const RecoveryHeader& header);
// The length of the text that starts the snapshot.
QByteArray snapshotLengthBytes(qint64 length);
QByteArray recordBytes(const RecoveryChange& change);

// Writes a file that holds state alone, first under the name with kNewSuffix in place of
// kSuffix, made durable, then renamed over path: a crash on the way leaves the old file
// whole. Returns the reason of a failure, or "".
QString writeSnapshot(const QString& path, const RecoveryState& state);
} // namespace RecoveryJournal

#pragma once

#include <QByteArray>
#include <QString>

// The file side of a source document: bytes in, bytes out.
namespace TextFile {
// Every line break (CR LF, a lone LF or a lone CR) as CR LF.
QByteArray withCrLf(const QByteArray& bytes);

struct ReadResult {
    QByteArray bytes;
    QString error; // empty on success
};
ReadResult read(const QString& path);
// Writes through a temporary file that replaces the old one only when complete.
// Returns the reason of a failure, or an empty string.
QString write(const QString& path, const QByteArray& bytes);
} // namespace TextFile

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <limits>

// The file side of a source document: bytes in, bytes out. Every file the program reads from
// a path it was given comes through here, so what is not a regular file is refused in one
// place and never opened in a way that could wait or read without end.
namespace TextFile {
// How a document ends its lines when it is saved.
enum class LineEnd { CrLf, Lf };
// The break itself: "\r\n" or "\n".
const char* lineBreak(LineEnd lineEnd);
// Every line break (CR LF, a lone LF or a lone CR) as the one given.
QByteArray withLineEnds(const QByteArray& bytes, LineEnd lineEnd);
inline QByteArray withCrLf(const QByteArray& bytes) {
    return withLineEnds(bytes, LineEnd::CrLf);
}

// The most a document may hold: the view counts positions in int, and half of that range
// leaves room to edit what was loaded.
inline constexpr qint64 kMaxDocumentBytes = std::numeric_limits<int>::max() / 2;

// What one read asks of the file at a time: the text goes from the file to where it is kept
// without a whole copy on the way.
inline constexpr qint64 kBlockBytes = 1024 * 1024;

// The UTF-8 byte order mark. At the start of a source file it tells how the file is written
// and is no character of its text: the text is read without it and written back behind it.
inline constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);

struct ReadResult {
    QByteArray bytes;
    QString error; // empty on success
    // The path is there but names no regular file, or one too large to hold: error says which.
    bool refused = false;
    // readText() and readTextInto(): the file began with kUtf8Mark, which the text leaves out.
    bool utf8Mark = false;
};
// The whole file. A path that is not a regular file, or a file larger than a document may
// hold, is refused with the reason and not read.
ReadResult read(const QString& path);
// The text of a source file: the whole file as read() has it, less a leading UTF-8 mark.
ReadResult readText(const QString& path);
// Where readInto() puts a file: start is told the size the file reports (0 when it reports
// none) before the first block; block gets each block of the file in order. Either may throw
// std::bad_alloc, which fails the read.
struct Sink {
    std::function<void(qint64 size)> start;
    std::function<void(QByteArrayView block)> block;
};
// The text of a source file as readText() has it, a block at a time; the result holds no
// bytes. After a failure the sink may have had part of the file.
ReadResult readTextInto(const QString& path, const Sink& sink);
// At most the first bytes of the file, under the same check of what the path names.
ReadResult readStart(const QString& path, qsizetype bytes);
// Whether a read-only file may be replaced: only when the user chose to overwrite it, and
// then only a file of their own, which stays read-only.
enum class ReadOnly { Refuse, ReplaceOwn };
struct WriteResult {
    QString error; // empty on success
    // The file has other names, so it was written in place rather than replaced whole.
    bool inPlace = false;
};
// Writes through a temporary file that replaces the old one only when complete, keeping the
// old file's permissions and, where the user may, its owner and group. A file known by more
// names (hard links) is written in place instead, so that every name keeps showing it; a
// failure then can leave it incomplete. A path that names something other than a regular file
// is refused.
WriteResult writeText(const QString& path, const QByteArray& text, bool utf8Mark,
                      ReadOnly readOnly);
// The bytes as they are, under the same rules, read-only files refused. Returns the reason of
// a failure, or "".
QString write(const QString& path, const QByteArray& bytes);
} // namespace TextFile

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The versions file of the maker's web site: one record per line in fixed columns, a 16-column
// product key, the version (8 columns), the date (9 columns) and the comments to the end.
namespace VersionFile {

inline constexpr const char* kEnvironmentKey = "vkelto          ";
inline constexpr const char* kAssemblerKey = "kelto           ";
inline constexpr int kKeyWidth = 16;
inline constexpr int kVersionColumn = 16;
inline constexpr int kVersionWidth = 8;
inline constexpr int kDateColumn = 24;
inline constexpr int kDateWidth = 9;
inline constexpr int kCommentsColumn = 33;

enum class Product { None, Environment, Assembler };

// One line as read: the fields as stored, blanks included, cut where the line ends.
struct Record {
    Product product = Product::None;
    QString version;
    QString date;
    QString comments;
};

// Reads one line (without its line break). Keys are compared exactly over all 16 columns, so
// another key, a key in other letters or a shorter line gives Product::None.
Record readLine(const QString& line);

// The lines of a fetched file, as a text file reader gives them: the line breaks (LF or
// CR LF) removed. The bytes are 8-bit text, one character each.
QStringList lines(const QByteArray& file);

} // namespace VersionFile

// The versions-file reader: the lines are the file's own pieces between line breaks, and each
// record's fields are the fixed columns of its line, never more than the line holds.
#include "FuzzSupport.h"
#include "internet/VersionFile.h"

namespace {

// Works out from the raw line alone whether its key is known, then holds the reader's record to
// that answer.
void checkRecord(const QString& line) {
    using VersionFile::Product;
    const VersionFile::Record record = VersionFile::readLine(line);
    const QStringView key = QStringView(line).left(VersionFile::kKeyWidth);
    const bool known = line.size() >= VersionFile::kKeyWidth &&
                       (key == QLatin1String(VersionFile::kEnvironmentKey) ||
                        key == QLatin1String(VersionFile::kAssemblerKey));
    FUZZ_CHECK((record.product != Product::None) == known);
    if (!known) {
        FUZZ_CHECK(record.version.isEmpty() && record.date.isEmpty() && record.comments.isEmpty());
        return;
    }
    // mid() clips at the end of the line, so a line that stops early must give a shortened or
    // empty field.
    FUZZ_CHECK(record.version == line.mid(VersionFile::kVersionColumn, VersionFile::kVersionWidth));
    FUZZ_CHECK(record.date == line.mid(VersionFile::kDateColumn, VersionFile::kDateWidth));
    FUZZ_CHECK(record.comments == line.mid(VersionFile::kCommentsColumn));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file = FuzzSupport::bytes(data, size);
    const QStringList lines = VersionFile::lines(file);
    // An upper bound: "a\nb\n" has two line feeds, so at most three lines.
    FUZZ_CHECK(lines.size() <= file.count('\n') + 1);
    qsizetype position = 0;
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains('\n'));
        // Latin-1 gives one byte per character, so the line's size also measures its bytes in the
        // file.
        const QByteArray bytes = line.toLatin1();
        FUZZ_CHECK(file.mid(position, bytes.size()) == bytes);
        position += bytes.size();
        // At most one CR before the break may be missing from the line; any other dropped byte
        // fails the next check.
        if (position < file.size() && file[position] == '\r')
            ++position;
        FUZZ_CHECK(position == file.size() || file[position] == '\n');
        ++position;
        checkRecord(line);
    }
    // For "ab\r\ncd", position goes 0, 4, 7 against a size of 6; stopping below the size would
    // mean lines were left out.
    FUZZ_CHECK(position >= file.size());
    return 0;
}

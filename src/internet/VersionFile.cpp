/*
 * Takes the fetched bytes apart, first into lines, then each line into a product and its fields by
 * fixed columns. An unknown key leaves the record empty.
 */
#include "internet/VersionFile.h"

VersionFile::Record VersionFile::readLine(const QString& line) {
    Record record;
    const QStringView key = QStringView(line).left(kKeyWidth);
    if (line.size() < kKeyWidth)
        return record;
    if (key == QLatin1String(kEnvironmentKey))
        record.product = Product::Environment;
    else if (key == QLatin1String(kAssemblerKey))
        record.product = Product::Assembler;
    else
        return record;
    // mid() gives only the characters that exist, none past the end of the line.
    record.version = line.mid(kVersionColumn, kVersionWidth);
    // A line of 30 characters has a date of six, from columns 24 to 29, and no comments.
    record.date = line.mid(kDateColumn, kDateWidth);
    record.comments = line.mid(kCommentsColumn);
    return record;
}

QStringList VersionFile::lines(const QByteArray& file) {
    QStringList result;
    qsizetype start = 0;
    while (start < file.size()) {
        qsizetype end = file.indexOf('\n', start);
        // A last line without a break runs to the end of the file, while a final break adds no
        // empty line.
        const qsizetype next = end < 0 ? file.size() : end + 1;
        if (end < 0)
            end = file.size();
        qsizetype length = end - start;
        if (length > 0 && file.at(start + length - 1) == '\r')
            --length;
        result << QString::fromLatin1(file.constData() + start, length);
        start = next;
    }
    return result;
}

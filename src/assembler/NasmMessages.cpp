/*
 * Turns NASM's printed output into rows with a place, a kind and a text. Reading splits the output
 * at line feeds, parses each line that isn't blank just to count it by kind, and stores the line
 * itself, so a row can be parsed again later. Parsing keeps no state between lines.
 */
#include "assembler/NasmMessages.h"

#include <limits>

namespace {

constexpr QByteArrayView kTrace = "... ";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isKindLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// The kind at position, ended by its colon, and the text after it; nothing when the letters
// there are not followed by a colon.
std::optional<std::pair<QByteArray, QByteArray>> kindAt(const QByteArray& line,
                                                        qsizetype position) {
    // Tested first because dots are not kind letters, so the scan below would reject a trace line.
    if (QByteArrayView(line).sliced(position).startsWith(kTrace))
        return std::pair{QByteArray("..."), line.mid(position + kTrace.size())};
    qsizetype end = position;
    while (end < line.size() && isKindLetter(line[end]))
        ++end;
    if (end == position || end >= line.size() || line[end] != ':')
        return std::nullopt;
    const qsizetype text = end + 1 < line.size() && line[end + 1] == ' ' ? end + 2 : end + 1;
    return std::pair{line.mid(position, end - position), line.mid(text)};
}

int lineNumber(const QByteArray& digits) {
    qint64 value = 0;
    // Stops at the largest int, so a very long run of digits cannot overflow.
    for (const char c : digits)
        value = std::min<qint64>(value * 10 + (c - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(value);
}

bool countsAsError(const QByteArray& kind) {
    return kind == "error" || kind == "nonfatal" || kind == "fatal" || kind == "critical" ||
           kind == "panic";
}

} // namespace

NasmMessages::Row NasmMessages::parse(const QByteArray& line) {
    // From the right: the ": " before the kind, the digits before it, their colon.
    for (qsizetype after = line.lastIndexOf(": "); after > 0;
         after = line.lastIndexOf(": ", after - 1)) {
        qsizetype first = after;
        while (first > 0 && isDigit(line[first - 1]))
            --first;
        if (first == after || first == 0 || line[first - 1] != ':')
            continue;
        const auto kind = kindAt(line, after + 2);
        if (!kind)
            continue;
        Row row;
        row.location = BuildMessages::Location{line.left(first - 1),
                                               lineNumber(line.mid(first, after - first))};
        row.kind = kind->first;
        row.text = kind->second;
        return row;
    }
    // "nasm: fatal: ...": the kind follows the first ": ".
    Row row;
    // Stays the whole line, with an empty kind, when no kind is found.
    row.text = line;
    const qsizetype after = line.indexOf(": ");
    if (after >= 0) {
        if (const auto kind = kindAt(line, after + 2)) {
            row.kind = kind->first;
            row.text = kind->second;
        }
    }
    return row;
}

BuildMessages NasmMessages::read(const QByteArray& output) {
    BuildMessages messages;
    for (QByteArray line : output.split('\n')) {
        // Output with CR LF line ends leaves the carriage return on the line after the split.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QByteArray kind = parse(line).kind;
        if (countsAsError(kind))
            ++messages.totalErrors;
        else if (kind == "warning")
            ++messages.totalDiagnostics;
        messages.lines << line;
    }
    return messages;
}

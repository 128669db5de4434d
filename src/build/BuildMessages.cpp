#include "build/BuildMessages.h"

#include <limits>

#include "build/ErrorCatalogue.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
// The assembler prints a line break before its first message line: two bytes, or one for a
// line feed alone.
constexpr qsizetype kLeadIn = 2;
// A line this short ends the message lines.
constexpr qsizetype kEndOfMessagesLength = 2;
// From a colon, the colon itself and eight characters come before the error code.
constexpr qsizetype kCodeOffset = 9;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal number at position, saturating rather than wrapping on very long runs.
quint32 decimalAt(const QByteArray& text, qsizetype position) {
    quint64 value = 0;
    for (; position < text.size() && isDigit(text[position]); ++position)
        value = std::min<quint64>(value * 10 + static_cast<quint64>(text[position] - '0'),
                                  std::numeric_limits<quint32>::max());
    return static_cast<quint32>(value);
}

// Where the line from position ends: at its carriage return or, for output whose lines end
// in a line feed alone, at that line feed; the end of the text without either.
qsizetype lineEnd(const QByteArray& text, qsizetype position) {
    for (; position < text.size(); ++position)
        if (text[position] == kCr || text[position] == kLf)
            return position;
    return text.size();
}

// Past the line break at end: a carriage return and the byte after it, or a lone line feed.
qsizetype pastBreakAt(const QByteArray& text, qsizetype end) {
    if (end >= text.size())
        return text.size();
    return std::min(end + (text[end] == kLf ? 1 : 2), text.size());
}

// Past the next line break, or the end.
qsizetype pastLineBreak(const QByteArray& text, qsizetype position) {
    return pastBreakAt(text, lineEnd(text, position));
}

int hexDigit(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

BuildMessages BuildMessages::read(const QByteArray& output) {
    BuildMessages messages;
    const qsizetype nul = output.indexOf('\0');
    const QByteArray text = nul < 0 ? output : output.left(nul);

    qsizetype position = text.startsWith(kLf) ? 1 : kLeadIn;
    while (position < text.size()) {
        const qsizetype end = lineEnd(text, position);
        const QByteArray line = text.mid(position, end - position);
        position = pastBreakAt(text, end);
        if (line.size() <= kEndOfMessagesLength)
            break;
        messages.lines << line;
    }

    quint32* figures[] = {&messages.symbolSpaceFree, &messages.totalErrors,
                          &messages.totalDiagnostics};
    for (int i = 0; i < 3; ++i) {
        const qsizetype colon = text.indexOf(':', position);
        if (colon < 0)
            break;
        position = colon + 1;
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
            ++position;
        *figures[i] = decimalAt(text, position);
        if (i < 2)
            position = pastLineBreak(text, position);
    }
    return messages;
}

bool BuildMessages::isMainErrorLine(const QByteArray& line) {
    return !line.isEmpty() && line[0] != ' ';
}

BuildMessages::Location BuildMessages::locationOf(const QByteArray& line) {
    Location location;
    const qsizetype bracket = line.indexOf('(');
    if (bracket < 0) {
        location.file = line;
        return location;
    }
    location.file = line.left(bracket);
    location.line = static_cast<int>(
        std::min<quint32>(decimalAt(line, bracket + 1), std::numeric_limits<int>::max()));
    return location;
}

int BuildMessages::errorCodeOf(const QByteArray& line) {
    const qsizetype from = line.size() > 1 && line[1] == ':' ? 2 : 0;
    const qsizetype colon = line.indexOf(':', from);
    int code = 0;
    if (colon >= 0) {
        // Anything but 0-9 and A-F ends the code as well as the "h" does.
        for (qsizetype i = colon + kCodeOffset; i < line.size() && line[i] != 'h'; ++i) {
            const int digit = hexDigit(line[i]);
            if (digit < 0)
                break;
            code = std::min(code * 16 + digit, ErrorCatalogue::kLastCode + 1);
        }
    }
    return code == 0 || code > ErrorCatalogue::kLastCode ? ErrorCatalogue::kLastCode : code;
}

QString BuildMessages::errorInfoText(const QByteArray& line) {
    const int code = errorCodeOf(line);
    QByteArray entry = ErrorCatalogue::entry(code);
    // The catalogue breaks its lines with a carriage return alone.
    entry.replace(kCr, '\n');
    return QString::asprintf("KELTO error return information:\n\nError:  %2Xh\n", code) +
           QString::fromLocal8Bit(entry);
}

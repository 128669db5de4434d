#include "assembler/BuildMessages.h"

#include <limits>

#include "assembler/ErrorCatalogue.h"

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

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

qsizetype skipBlanks(const QByteArray& text, qsizetype position) {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    return position;
}

// The hexadecimal code from position up to its "h": anything but 0-9 and A-F ends it as well.
// 0, codes past the catalogue and a line without a code read as the catalogue's last code.
int codeAt(const QByteArray& line, qsizetype position) {
    int code = 0;
    for (qsizetype i = position; i >= 0 && i < line.size() && line[i] != 'h'; ++i) {
        const int digit = hexDigit(line[i]);
        if (digit < 0)
            break;
        code = std::min(code * 16 + digit, ErrorCatalogue::kLastCode + 1);
    }
    return code == 0 || code > ErrorCatalogue::kLastCode ? ErrorCatalogue::kLastCode : code;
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
        position = skipBlanks(text, colon + 1);
        *figures[i] = decimalAt(text, position);
        if (i < 2)
            position = pastLineBreak(text, position);
    }
    return messages;
}

bool BuildMessages::isMainErrorLine(const QByteArray& line) {
    return !line.isEmpty() && line[0] != ' ';
}

BuildMessages::MainLine BuildMessages::parse(const QByteArray& line) {
    // Every "(digits)" directly followed by a colon may end the file name, as the name itself
    // may hold brackets and colons. The one that the message kind ("Error:") follows is the
    // location; without a kind, the last one is.
    qsizetype open = -1;
    qsizetype colon = -1;
    qsizetype codeFrom = -1;
    for (qsizetype at = line.indexOf('('); at >= 0 && codeFrom < 0;
         at = line.indexOf('(', at + 1)) {
        qsizetype close = at + 1;
        while (close < line.size() && isDigit(line[close]))
            ++close;
        if (close + 1 >= line.size() || line[close] != ')' || line[close + 1] != ':')
            continue;
        open = at;
        colon = close + 1;
        const qsizetype word = skipBlanks(line, colon + 1);
        qsizetype wordEnd = word;
        while (wordEnd < line.size() && isLetter(line[wordEnd]))
            ++wordEnd;
        if (wordEnd > word && wordEnd < line.size() && line[wordEnd] == ':')
            codeFrom = skipBlanks(line, wordEnd + 1);
    }
    if (open < 0) {
        // A line of another shape: the file ends at the first bracket, and the code is
        // counted from the first colon past a drive letter's.
        open = line.indexOf('(');
        colon = line.indexOf(':', line.size() > 1 && line[1] == ':' ? 2 : 0);
    }
    if (codeFrom < 0 && colon >= 0)
        codeFrom = colon + kCodeOffset;

    MainLine parsed;
    parsed.location.file = open < 0 ? line : line.left(open);
    if (open >= 0)
        parsed.location.line = static_cast<int>(
            std::min<quint32>(decimalAt(line, open + 1), std::numeric_limits<int>::max()));
    parsed.code = codeAt(line, codeFrom);
    return parsed;
}

QString BuildMessages::errorInfoText(const QByteArray& line) {
    const int code = parse(line).code;
    QByteArray entry = ErrorCatalogue::entry(code);
    // The catalogue breaks its lines with a carriage return alone.
    entry.replace(kCr, '\n');
    return QString::asprintf("KELTO error return information:\n\nError:  %2Xh\n", code) +
           QString::fromLocal8Bit(entry);
}

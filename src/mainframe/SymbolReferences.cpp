/*
 * Searches raw bytes for a name and builds a results row for each use that passes the whole-word
 * and in-code tests. Text is decoded only when a row is built, and that is where byte columns
 * become character columns. Reading the name at a caret is separate and works on a line already
 * decoded.
 */
#include "mainframe/SymbolReferences.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <functional>

#include "symbols/SymbolReader.h"

using SymbolReader::isNameCharacter;

namespace {

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The searcher finds its skip distances by hash, so characters that FoldedEqual calls equal must
// hash alike; otherwise it could skip past a use written in another case.
struct FoldedHash {
    size_t operator()(char c) const { return std::hash<char>()(folded(c)); }
};

struct FoldedEqual {
    bool operator()(char a, char b) const { return folded(a) == folded(b); }
};

// Whether the position of the line lies in its code: not in a string, not after the ";" that
// starts a comment.
bool inCode(QByteArrayView line, qsizetype at) {
    // Holds the quote that opened the current string, so the other kind inside it does not close
    // it. In db "a;b", x the ";" is passed over and x counts as code; an unclosed quote takes in
    // the rest of the line.
    char quote = 0;
    for (qsizetype i = 0; i < at; ++i) {
        const char c = line[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            return false;
        }
    }
    return quote == 0;
}

// A line as the view shows it: UTF-8 when it decodes as such, 8-bit otherwise.
QString decoded(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

QString SymbolReferences::nameAt(const QString& line, int character) {
    // The test against 128 must come before the narrowing to char, which would turn U+0141 into
    // 'A' (0x41).
    auto isName = [](QChar c) { return c.unicode() < 128 && isNameCharacter(char(c.unicode())); };
    int start = std::clamp(character, 0, int(line.size()));
    int end = start;
    while (start > 0 && isName(line[start - 1]))
        --start;
    while (end < line.size() && isName(line[end]))
        ++end;
    // A name never starts with a digit: what does is a number.
    if (start == end || line[start].isDigit())
        return {};
    return line.mid(start, end - start);
}

FileSearch::Match SymbolReferences::matchIn(const QString& path, int line, QByteArrayView lineText,
                                            qsizetype byteColumn, qsizetype byteLength) {
    // Both values are brought inside the line first, because first() and sliced() require a range
    // that exists.
    byteColumn = std::clamp<qsizetype>(byteColumn, 0, lineText.size());
    byteLength = std::clamp<qsizetype>(byteLength, 0, lineText.size() - byteColumn);
    FileSearch::Match match;
    match.path = path;
    match.line = line;
    // The prefix is decoded to count its characters: after a UTF-8 "é", byte column 2 is character
    // 1.
    const QString before = decoded(lineText.first(byteColumn));
    const QString found = decoded(lineText.sliced(byteColumn, byteLength));
    match.character = int(before.size());
    match.length = int(found.size());
    // A long line is shown as the part around the use.
    QByteArrayView shown = lineText;
    qsizetype shownFrom = 0;
    if (lineText.size() > FileSearch::kMaxShownLine) {
        shownFrom = std::max<qsizetype>(0, byteColumn - FileSearch::kMaxShownLine / 2);
        shown = lineText.sliced(
            shownFrom, std::min<qsizetype>(FileSearch::kMaxShownLine, lineText.size() - shownFrom));
    }
    const QString whole = decoded(shown);
    qsizetype lead = 0;
    while (lead < whole.size() && (whole[lead] == ' ' || whole[lead] == '\t'))
        ++lead;
    match.shownText = whole.mid(lead);
    // Counts from the shown text, less the blanks cut from its front: in a tab followed by "call
    // Foo", the name is at 6 and is marked at 5.
    match.shownStart =
        std::max(0, int(decoded(lineText.sliced(shownFrom, byteColumn - shownFrom)).size() - lead));
    match.shownLength = match.length;
    return match;
}

QList<FileSearch::Match> SymbolReferences::find(QByteArrayView text, const QString& path,
                                                QByteArrayView name, qsizetype maxMatches) {
    QList<FileSearch::Match> matches;
    if (name.isEmpty() || text.size() < name.size())
        return matches;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const std::boyer_moore_horspool_searcher searcher(name.begin(), name.end(), FoldedHash(),
                                                      FoldedEqual());
    // The line of the last use, counted on from there.
    const char* counted = begin;
    int line = 1;
    const char* at = begin;
    while (matches.size() < maxMatches) {
        const auto [hit, hitEnd] = searcher(at, end);
        if (hit == end)
            break;
        // Stepping on before the tests lets each "continue" below resume past this hit.
        at = hit + 1;
        if ((hit > begin && isNameCharacter(hit[-1])) || (hitEnd < end && isNameCharacter(*hitEnd)))
            continue;
        const char* lineStart = hit;
        while (lineStart > begin && lineStart[-1] != '\n')
            --lineStart;
        const char* lineEnd = static_cast<const char*>(std::memchr(hitEnd, '\n', end - hitEnd));
        if (!lineEnd)
            lineEnd = end;
        QByteArrayView lineText(lineStart, lineEnd - lineStart);
        if (lineText.endsWith('\r'))
            lineText.chop(1);
        if (!inCode(lineText, hit - lineStart))
            continue;
        line += int(std::count(counted, lineStart, '\n'));
        counted = lineStart;
        matches.append(matchIn(path, line, lineText, hit - lineStart, name.size()));
    }
    return matches;
}

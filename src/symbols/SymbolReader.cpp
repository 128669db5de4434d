/*
 * Turns assembler source bytes into a list of symbols with their positions. A stream hands its
 * bytes to a reader, which cuts them into lines; a line outside a comment block is split into
 * tokens and classified by its first words. Data sizes come from two functions that call each
 * other over token ranges, and an empty optional travels up when the size cannot be told. Open
 * blocks are kept as positions in the shared symbol list, so a closing line can fill in the end of
 * an earlier symbol. Append the pieces in order, then finish once.
 */
#include "symbols/SymbolReader.h"

#include <QByteArray>
#include <QStringDecoder>
#include <optional>

namespace SymbolReader {
namespace {

// Sizes beyond this are not worth telling apart from a size the operands do not give, and
// keeping below it keeps every product of counts far from overflowing.
constexpr qint64 kLargestSize = qint64(1) << 40;
// DUP inside DUP inside ...: deeper than any real program nests them.
constexpr int kDeepestDup = 16;

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isNameStart(char c) {
    // Digits are left out here but allowed by isNameCharacter, so "5A" is a word that can be a
    // number but not a name.
    return isLetter(c) || c == '_' || c == '@' || c == '$' || c == '?' || c == '.';
}

// Makes a copy of its own, so a view of the result must not outlive the array it points into.
QByteArray upper(QByteArrayView word) {
    return word.toByteArray().toUpper();
}

// Outside text is UTF-8 when it decodes as such and 8-bit otherwise, as the editor shows it.
QString decoded(QByteArrayView bytes) {
    // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
    // hold it back for a next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so it has to come before hasError() is
    // asked.
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// The result is a slice of the same bytes, not a copy; readInclude relies on that to work out a
// column from pointers. Blank or empty text gives an empty view.
QByteArrayView trimmed(QByteArrayView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

// A piece of one line. The text is a view into that line, so a token must not be kept after the
// line's bytes have gone.
struct Token {
    enum class Type { Word, String, Punctuation };
    Type type = Type::Punctuation;
    qsizetype start = 0;
    QByteArrayView text;   // as written, quotes included
    qsizetype content = 0; // the bytes a string stands for

    bool isWord() const { return type == Type::Word; }
    // The type is checked too, so a lone unclosed quote, which is a one-byte String, never passes
    // for punctuation.
    bool is(char c) const { return type == Type::Punctuation && text.size() == 1 && text[0] == c; }
    // Case-blind comparison with an upper-case directive.
    bool isWord(QByteArrayView directive) const {
        return isWord() && text.compare(directive, Qt::CaseInsensitive) == 0;
    }
};

// The code of one line: its tokens up to the comment, and where the code ends.
struct LineCode {
    QList<Token> tokens;
    // Offset of the ";" that starts a comment, or the line's length without one; text taken after
    // a token is cut here.
    qsizetype end = 0;
};

// Goes through the line once from the left. A quoted string is swallowed whole before its bytes
// are looked at, so a ";" inside quotes does not start a comment. A string with no closing quote
// runs to the end of the line.
LineCode tokenize(QByteArrayView line, Dialect dialect) {
    LineCode code;
    code.end = line.size();
    qsizetype i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == ';') {
            code.end = i;
            break;
        }
        Token token;
        token.start = i;
        if (c == '\'' || c == '"' || (c == '`' && dialect == Dialect::Nasm)) {
            token.type = Token::Type::String;
            qsizetype j = i + 1;
            while (j < line.size()) {
                if (line[j] == c) {
                    // A doubled quote stands for one quote inside the string.
                    if (c != '`' && j + 1 < line.size() && line[j + 1] == c) {
                        // 'a''b' therefore has a content of 3: a, one quote and b.
                        ++token.content;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                // In back quotes a backslash and the byte after it count as one, and an escaped
                // back quote does not end the string.
                if (c == '`' && line[j] == '\\' && j + 1 < line.size())
                    ++j;
                ++token.content;
                ++j;
            }
            i = j;
        } else if (isNameCharacter(c) || c == '%') {
            // "%" may begin a word but not continue one, so "%define" is a single token while
            // "%%x" gives "%" and "%x".
            token.type = Token::Type::Word;
            qsizetype j = i + 1;
            while (j < line.size() && isNameCharacter(line[j]))
                ++j;
            i = j;
        } else {
            ++i;
        }
        token.text = line.sliced(token.start, i - token.start);
        code.tokens.append(token);
    }
    return code;
}

// Expects upper-case digits. Empty text, a digit outside the base or a value above kLargestSize
// gives no result. The limit is tested after each digit, so the value never exceeds 2^40 before it
// is multiplied by at most 16, which is far inside 64 bits.
std::optional<qint64> digitsValue(QByteArrayView digits, int base) {
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (isDigit(c))
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > kLargestSize)
            return std::nullopt;
    }
    return value;
}

// A number as the assembler writes it: decimal, or hexadecimal, binary or octal by its suffix
// (NASM also takes a 0x prefix).
std::optional<qint64> numberValue(const Token& token) {
    // A number must begin with a digit: "0FFH" is 255, while "FFH" is a name and has no value
    // here.
    if (!token.isWord() || !isDigit(token.text[0]))
        return std::nullopt;
    const QByteArray word = upper(token.text);
    // The prefix is tested before the suffixes, otherwise the last digit of "0x1B" would be taken
    // for the binary suffix.
    if (word.startsWith("0X"))
        return digitsValue(QByteArrayView(word).sliced(2), 16);
    const QByteArrayView body = QByteArrayView(word).chopped(1);
    // The last letter picks the base: "1010B" is 10, "17Q" is 15 and "20D" is 20. A word without a
    // suffix is read whole as decimal.
    switch (word.back()) {
    case 'H':
        return digitsValue(body, 16);
    case 'B':
    case 'Y':
        return digitsValue(body, 2);
    case 'O':
    case 'Q':
        return digitsValue(body, 8);
    case 'D':
    case 'T':
        return digitsValue(body, 10);
    default:
        return digitsValue(word, 10);
    }
}

// Dividing the limit instead of multiplying first means the test itself cannot overflow. Neither
// factor may be negative; a count of zero gives zero.
std::optional<qint64> checkedProduct(qint64 a, qint64 b) {
    if (a != 0 && b > kLargestSize / a)
        return std::nullopt;
    return a * b;
}

// The index of the parenthesis that closes the one at open, or -1.
qsizetype closingParenthesis(const QList<Token>& tokens, qsizetype open, qsizetype end) {
    int depth = 0;
    for (qsizetype i = open; i < end; ++i) {
        if (tokens[i].is('('))
            ++depth;
        else if (tokens[i].is(')') && --depth == 0)
            return i;
    }
    return -1;
}

// Declared ahead because operandSize and operandsSize call each other for nested DUP. Ranges run
// from the first token up to, but not including, the second position.
std::optional<qint64> operandsSize(const QList<Token>& tokens, qsizetype from, qsizetype to,
                                   qint64 unit, int depth);

// One operand of a data definition: a string, "count DUP (operands)" or one value.
std::optional<qint64> operandSize(const QList<Token>& tokens, qsizetype from, qsizetype to,
                                  qint64 unit, int depth) {
    if (from >= to)
        return std::nullopt;
    // A string is rounded up to whole units: 'abc' takes 3 bytes under DB, but (3 + 2 - 1) / 2 = 2
    // units, or 4 bytes, under DW. An empty string still takes one unit.
    if (to - from == 1 && tokens[from].type == Token::Type::String)
        return std::max<qint64>(1, (tokens[from].content + unit - 1) / unit) * unit;
    bool hasDup = false;
    for (qsizetype i = from; i < to; ++i)
        hasDup = hasDup || tokens[i].isWord("DUP");
    // Without DUP the operand is one value however many tokens its expression has, so "DW table +
    // 2" is 2 bytes.
    if (!hasDup)
        return unit;
    // The range must be exactly one count token, DUP and a parenthesis that closes on the last
    // token. Anything else, such as a computed count, leaves the size unknown. The length test
    // comes before the accesses at from + 1 and from + 2, and the depth test bounds the recursion
    // on hostile nesting.
    if (depth >= kDeepestDup || to - from < 4 || !tokens[from + 1].isWord("DUP") ||
        !tokens[from + 2].is('(') || closingParenthesis(tokens, from + 2, to) != to - 1)
        return std::nullopt;
    const auto count = numberValue(tokens[from]);
    if (!count)
        return std::nullopt;
    // The inner list is sized on its own, then multiplied: "DB 2 DUP (3 DUP (0), 1)" gives 2 * (3
    // + 1) = 8.
    const auto each = operandsSize(tokens, from + 3, to - 1, unit, depth + 1);
    if (!each)
        return std::nullopt;
    return checkedProduct(*count, *each);
}

std::optional<qint64> operandsSize(const QList<Token>& tokens, qsizetype from, qsizetype to,
                                   qint64 unit, int depth) {
    qint64 total = 0;
    int parentheses = 0;
    qsizetype start = from;
    // Runs one step past the last token so that the final operand, which no comma follows, is
    // added as well; i < to guards each access to tokens[i].
    for (qsizetype i = from; i <= to; ++i) {
        if (i < to && tokens[i].is('('))
            ++parentheses;
        else if (i < to && tokens[i].is(')'))
            --parentheses;
        // A comma inside parentheses belongs to a DUP list or an expression and does not end the
        // operand.
        if (i < to && !(tokens[i].is(',') && parentheses == 0))
            continue;
        // An empty operand, as after a trailing comma, has no size and makes the whole sum
        // unknown. Comparing with what is left of the limit keeps the total from passing it.
        const auto size = operandSize(tokens, start, i, unit, depth);
        if (!size || *size > kLargestSize - total)
            return std::nullopt;
        total += *size;
        start = i + 1;
    }
    return total;
}

// One row of the table below: the word in upper case and the bytes in one unit.
struct DataDirective {
    QByteArrayView word;
    qint64 unit;
    bool reservesCount; // the operand is a count of units, not the values
    bool nasmOnly;
};

constexpr DataDirective kDataDirectives[] = {
    {"DB", 1, false, false}, {"DW", 2, false, false}, {"DD", 4, false, false},
    {"DQ", 8, false, false}, {"DS", 1, true, false},  {"RESB", 1, true, true},
    {"RESW", 2, true, true}, {"RESD", 4, true, true}, {"RESQ", 8, true, true},
};

// Returns a pointer into the static table, so it stays valid, or null when the word defines no
// data in this dialect.
const DataDirective* dataDirective(const Token& token, Dialect dialect) {
    if (!token.isWord())
        return nullptr;
    for (const DataDirective& directive : kDataDirectives)
        if (token.isWord(directive.word) && (!directive.nasmOnly || dialect == Dialect::Nasm))
            return &directive;
    return nullptr;
}

// Gives the size in bytes, or -1 when it cannot be told. "RESW 10" is 10 * 2 = 20; a reserving
// directive whose operand is more than one token, such as "RESB 4*2", gives -1.
qint64 dataSize(const DataDirective& directive, const QList<Token>& tokens, qsizetype from) {
    std::optional<qint64> size;
    if (directive.reservesCount) {
        if (tokens.size() - from == 1)
            if (const auto count = numberValue(tokens[from]))
                size = checkedProduct(*count, directive.unit);
    } else {
        size = operandsSize(tokens, from, tokens.size(), directive.unit, 0);
    }
    return size.value_or(-1);
}

bool isNasmDefine(const Token& token) {
    for (const QByteArrayView word :
         {"%DEFINE", "%IDEFINE", "%XDEFINE", "%IXDEFINE", "%ASSIGN", "%IASSIGN"})
        if (token.isWord(word))
            return true;
    return false;
}

// The blocks that are still open, innermost last: their positions in the symbol list.
class OpenBlocks {
public:
    explicit OpenBlocks(QList<Symbol>& symbols) : m_symbols(symbols) {}

    // Takes the symbol added last, so it must be called right after add(). Positions are kept
    // rather than pointers because appending may move the symbols in memory.
    void open() { m_open.append(m_symbols.size() - 1); }
    // Closes the innermost block of that name (any block for an empty name), leaving the
    // blocks inside it open; a name that no open block has closes nothing.
    void close(QByteArrayView name, int line) {
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            Symbol& block = m_symbols[m_open[i]];
            if (name.isEmpty() ||
                block.name.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0) {
                block.endLine = line;
                // Drops this block and those opened inside it. The inner ones get no end line, and
                // a later closing line can no longer reach them.
                m_open.resize(i);
                return;
            }
        }
    }

private:
    QList<Symbol>& m_symbols;
    QList<qsizetype> m_open;
};

} // namespace

// Holds the state that outlives a line: the symbols so far, the open blocks of each kind, a
// comment block still running and a line cut by the end of a piece.
class Stream::Reader {
public:
    explicit Reader(Options options) : m_options(std::move(options)) {}

    // Reads every line the bytes end, and keeps the unended rest for the next bytes.
    void append(QByteArrayView bytes) {
        qsizetype start = 0;
        if (m_afterCarriageReturn && !bytes.isEmpty()) {
            m_afterCarriageReturn = false;
            // The second half of a CR LF the last bytes ended with.
            if (bytes[0] == '\n')
                start = 1;
        }
        while (start < bytes.size()) {
            qsizetype end = start;
            while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
                ++end;
            if (end == bytes.size()) {
                // The rest is copied, since the caller may free its bytes after this call.
                m_unended += bytes.sliced(start);
                return;
            }
            const QByteArrayView line = bytes.sliced(start, end - start);
            if (m_unended.isEmpty()) {
                readLine(line, m_lineNumber++);
            } else {
                m_unended += line;
                // The line may be read as a view of m_unended because symbols copy their text; it
                // is cleared only afterwards.
                readLine(m_unended, m_lineNumber++);
                m_unended.clear();
            }
            // Whether a LF follows is not known yet, so the next piece decides. "A\r" then "\nB"
            // makes two lines, not three. Returning here also keeps bytes[end + 1] below within
            // the piece.
            if (bytes[end] == '\r' && end + 1 == bytes.size()) {
                m_afterCarriageReturn = true;
                return;
            }
            start = end + (bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        }
    }

    // The last line runs to the end of the text, even when it is empty.
    QList<Symbol> finish() {
        readLine(m_unended, m_lineNumber++);
        m_unended.clear();
        return std::exchange(m_symbols, {});
    }

private:
    const Options m_options;
    QList<Symbol> m_symbols;
    int m_lineNumber = 0;
    // The start of a line whose end the bytes so far have not reached.
    QByteArray m_unended;
    bool m_afterCarriageReturn = false;
    OpenBlocks m_procedures{m_symbols};
    OpenBlocks m_structures{m_symbols};
    OpenBlocks m_macros{m_symbols};
    // Inside a COMMENT block: the character that ends it.
    std::optional<char> m_commentEnd;

    bool nasm() const { return m_options.dialect == Dialect::Nasm; }

    // The keyword test gets the word in upper case and is skipped when no function was given.
    bool isName(const Token& token) const {
        return token.isWord() && isNameStart(token.text[0]) &&
               !(m_options.isKeyword && m_options.isKeyword(upper(token.text)));
    }

    // The column is a byte offset in the line. The reference is good until the next symbol is
    // added, so callers set the value or size at once.
    Symbol& add(SymbolKind kind, const Token& name, int line) {
        Symbol symbol;
        symbol.name = QString::fromLatin1(name.text);
        symbol.kind = kind;
        symbol.line = line;
        symbol.column = static_cast<int>(name.start);
        m_symbols.append(symbol);
        return m_symbols.back();
    }

    void readLine(QByteArrayView line, int number) {
        if (m_commentEnd) {
            // The line that ends the block is passed over whole, including what follows the
            // character.
            if (line.contains(*m_commentEnd))
                m_commentEnd.reset();
            return;
        }
        const LineCode code = tokenize(line, m_options.dialect);
        const QList<Token>& tokens = code.tokens;
        if (tokens.isEmpty())
            return;
        const Token& first = tokens[0];
        // The text between a token and the comment, as a slice of the line, so its offsets can
        // still be worked out.
        const auto restAfter = [&](const Token& token) {
            const qsizetype from = token.start + token.text.size();
            return line.sliced(from, std::max(code.end, from) - from);
        };
        if (first.isWord("COMMENT")) {
            startComment(restAfter(first));
            return;
        }
        if (first.isWord("INCLUDE") || (nasm() && first.isWord("%INCLUDE"))) {
            readInclude(line, restAfter(first), number);
            return;
        }
        // These forms have the name second, unlike the ones below. The name is checked by its
        // first character alone, not against the keywords.
        if (nasm() && tokens.size() >= 2 && tokens[1].isWord() && isNameStart(tokens[1].text[0])) {
            if (isNasmDefine(first)) {
                add(SymbolKind::Equate, tokens[1], number).value =
                    decoded(trimmed(restAfter(tokens[1])));
                return;
            }
            if (first.isWord("%MACRO") || first.isWord("%IMACRO")) {
                add(SymbolKind::Macro, tokens[1], number);
                m_macros.open();
                return;
            }
        }
        if (nasm() && first.isWord("%ENDMACRO")) {
            m_macros.close({}, number);
            return;
        }
        // Without a name in front these close the innermost block of their kind; "name ENDP"
        // reaches readDefinition instead.
        if (first.isWord("ENDP") || first.isWord("ENDS")) {
            (first.isWord("ENDP") ? m_procedures : m_structures).close({}, number);
            return;
        }
        // A definition needs something after its name, so a lone word such as RET is not taken for
        // a label.
        if (tokens.size() < 2 || !isName(first))
            return;
        const Token& second = tokens[1];
        if (second.is(':')) {
            readDefinition(first, 2, tokens, line, code.end, number, true);
            return;
        }
        readDefinition(first, 1, tokens, line, code.end, number, false);
    }

    // What follows a name (and its colon, for a label): directive is the position of the word
    // that says what the name is.
    void readDefinition(const Token& name, qsizetype directive, const QList<Token>& tokens,
                        QByteArrayView line, qsizetype codeEnd, int number, bool label) {
        if (directive >= tokens.size()) {
            if (label)
                add(SymbolKind::Label, name, number);
            return;
        }
        const Token& word = tokens[directive];
        // Data and equates are tested before the plain label, so "buf: DB 5" is listed as data and
        // "start: MOV AX, 1" as a label.
        if (const DataDirective* data = dataDirective(word, m_options.dialect)) {
            add(SymbolKind::Data, name, number).size = dataSize(*data, tokens, directive + 1);
            return;
        }
        if (word.isWord("EQU") || word.is('=')) {
            const qsizetype from = word.start + word.text.size();
            add(SymbolKind::Equate, name, number).value =
                decoded(trimmed(line.sliced(from, std::max(codeEnd, from) - from)));
            return;
        }
        if (label) {
            add(SymbolKind::Label, name, number);
            return;
        }
        if (word.isWord("PROC")) {
            add(SymbolKind::Procedure, name, number);
            m_procedures.open();
        } else if (word.isWord("STRUCT")) {
            add(SymbolKind::Structure, name, number);
            m_structures.open();
        } else if (word.isWord("ENDP")) {
            m_procedures.close(name.text, number);
        } else if (word.isWord("ENDS")) {
            m_structures.close(name.text, number);
        }
    }

    // COMMENT, then a character; the block runs to the line that holds it again.
    void startComment(QByteArrayView rest) {
        const QByteArrayView text = trimmed(rest);
        // If the character occurs again on the same line, the block ends there and the next line
        // is read as code.
        if (!text.isEmpty() && !text.sliced(1).contains(text[0]))
            m_commentEnd = text[0];
    }

    void readInclude(QByteArrayView line, QByteArrayView rest, int number) {
        const QByteArrayView text = trimmed(rest);
        if (text.isEmpty())
            return;
        // Valid because text is a slice of line. For INCLUDE "mac.inc" at the start of a line this
        // is 8, and skipping the quote makes the column 9.
        qsizetype from = text.data() - line.data();
        QByteArrayView target;
        const char open = text[0];
        if (open == '"' || open == '\'' || open == '<' || (open == '`' && nasm())) {
            const char close = open == '<' ? '>' : open;
            // A missing closing quote is tolerated: the target then runs to the end of the text.
            qsizetype end = 1;
            while (end < text.size() && text[end] != close)
                ++end;
            target = text.sliced(1, end - 1);
            ++from;
        } else {
            qsizetype end = 0;
            while (end < text.size() && !isBlank(text[end]))
                ++end;
            target = text.first(end);
        }
        if (target.isEmpty())
            return;
        Symbol symbol;
        symbol.kind = SymbolKind::Include;
        symbol.line = number;
        symbol.column = static_cast<int>(from);
        symbol.includeTarget = decoded(target);
        m_symbols.append(symbol);
    }
};

Stream::Stream(const Options& options) : m_reader(std::make_unique<Reader>(options)) {}

// Defined here, where Reader is a complete type, as the unique_ptr needs it to be for deletion.
Stream::~Stream() = default;

void Stream::append(QByteArrayView bytes) {
    m_reader->append(bytes);
}

QList<Symbol> Stream::finish() {
    return m_reader->finish();
}

QList<Symbol> read(QByteArrayView text, const Options& options) {
    Stream stream(options);
    stream.append(text);
    return stream.finish();
}

} // namespace SymbolReader

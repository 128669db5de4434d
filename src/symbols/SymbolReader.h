#pragma once

#include <QByteArrayView>
#include <QList>
#include <functional>
#include <memory>

#include "symbols/Symbol.h"

// Lists the definitions and include lines of one source file. Comments (";" to the end of the
// line, COMMENT blocks) and quoted strings never define anything; names keep their spelling.
// Any bytes are accepted: what is not a definition is passed over.
namespace SymbolReader {

enum class Dialect {
    Kelto,
    // KELTO's forms and NASM's: %define, %macro ... %endmacro, %include, RESB and its kin, and
    // strings in back quotes.
    Nasm,
};

struct Options {
    Dialect dialect = Dialect::Kelto;
    // Whether an upper-case word is one of the assembler's keywords, which never name a symbol
    // (so "ES:" before an instruction is a segment override, not a label). Without it every
    // word may be a name.
    std::function<bool(QByteArrayView upperCaseWord)> isKeyword;
};

QList<Symbol> read(QByteArrayView text, const Options& options = {});

// Reads a text handed over a piece at a time, cut anywhere, as read() reads it whole: a text too
// large to copy whole is read as it arrives, each piece free to go once it is appended.
class Stream {
public:
    explicit Stream(const Options& options = {});
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void append(QByteArrayView bytes);
    // The symbols of the whole text; the text ends here.
    QList<Symbol> finish();

private:
    class Reader;
    std::unique_ptr<Reader> m_reader;
};

// Whether the byte may be part of a name, as the assembler reads names: letters, digits and
// "_@$?.", though no name starts with a digit.
constexpr bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '@' || c == '$' || c == '?' || c == '.';
}

} // namespace SymbolReader

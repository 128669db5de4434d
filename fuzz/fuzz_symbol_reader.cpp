// The symbol reader: every symbol sits in the text where it says, in line order; a name is
// spelled there exactly as listed; a block closes at or after its own line; a size is never
// negative but for "unknown"; and the same text always reads the same.
#include <QByteArrayList>
#include <string_view>

#include "FuzzSupport.h"
#include "editor/KeywordTable.h"
#include "symbols/SymbolReader.h"

namespace {

// The lines as the reader counts them: CR LF, a lone LF and a lone CR each end one.
QByteArrayList linesOf(const QByteArray& text) {
    QByteArray unified = text;
    unified.replace("\r\n", "\n").replace('\r', '\n');
    return unified.split('\n');
}

void check(const QByteArray& text, const SymbolReader::Options& options) {
    const QList<Symbol> symbols = SymbolReader::read(text, options);
    FUZZ_CHECK(SymbolReader::read(text, options) == symbols);
    const QByteArrayList lines = linesOf(text);
    int previousLine = 0;
    for (const Symbol& symbol : symbols) {
        FUZZ_CHECK(symbol.line >= previousLine && symbol.line < lines.size());
        previousLine = symbol.line;
        const QByteArray& line = lines[symbol.line];
        FUZZ_CHECK(symbol.column >= 0 && symbol.column <= line.size());
        const bool block = symbol.kind == SymbolKind::Procedure ||
                           symbol.kind == SymbolKind::Structure || symbol.kind == SymbolKind::Macro;
        FUZZ_CHECK(block ? symbol.endLine == -1 ||
                               (symbol.endLine >= symbol.line && symbol.endLine < lines.size())
                         : symbol.endLine == -1);
        FUZZ_CHECK(symbol.size >= -1);
        FUZZ_CHECK(symbol.kind == SymbolKind::Data || symbol.size == -1);
        if (symbol.kind == SymbolKind::Include) {
            FUZZ_CHECK(symbol.name.isEmpty() && !symbol.includeTarget.isEmpty());
            continue;
        }
        FUZZ_CHECK(symbol.includeTarget.isEmpty());
        const QByteArray name = symbol.name.toLatin1();
        FUZZ_CHECK(!name.isEmpty() && line.mid(symbol.column, name.size()) == name);
        FUZZ_CHECK(name[0] != ';' && name[0] != '\'' && name[0] != '"');
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

// The first byte chooses the dialect and whether the assembler's keywords are known.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    SymbolReader::Options options;
    options.dialect = data[0] & 1 ? SymbolReader::Dialect::Nasm : SymbolReader::Dialect::Kelto;
    if (data[0] & 2)
        options.isKeyword = [](QByteArrayView word) {
            return KeywordTable::categoryOf(std::string_view(word.data(), size_t(word.size()))) >=
                   0;
        };
    check(FuzzSupport::bytes(data + 1, size - 1), options);
    return 0;
}

/*
 * Lets tests set up the symbol reader, load sources and compare symbols as plain text. The options
 * and readSource feed the reader or the index; describe turns the resulting symbols into one line
 * each, so a failed comparison shows readable strings.
 */
#pragma once

#include <QStringList>
#include <string_view>

#include "editor/KeywordTable.h"
#include "editor/TextFile.h"
#include "symbols/SymbolIndex.h"
#include "symbols/SymbolReader.h"

namespace SymbolTestSupport {

// The reader's options as the program gives them: the assembler's own keywords.
inline SymbolReader::Options options(SymbolReader::Dialect dialect) {
    SymbolReader::Options options;
    options.dialect = dialect;
    options.isKeyword = [](QByteArrayView word) {
        // The view carries its length, so the word needs no terminating zero and is not copied. A
        // negative category means no keyword.
        return KeywordTable::categoryOf(std::string_view(word.data(), size_t(word.size()))) >= 0;
    };
    return options;
}

// Files read as the program reads them: only regular files, without their UTF-8 mark.
inline std::optional<QByteArray> readSource(const QString& path) {
    TextFile::ReadResult result = TextFile::readText(path);
    // An empty file gives empty bytes, which differs from the nullopt of a failed read.
    if (!result.error.isEmpty())
        return std::nullopt;
    return result.bytes;
}

inline QString kindName(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Label:
        return "label";
    case SymbolKind::Procedure:
        return "procedure";
    case SymbolKind::Equate:
        return "equate";
    case SymbolKind::Data:
        return "data";
    case SymbolKind::Structure:
        return "structure";
    case SymbolKind::Macro:
        return "macro";
    case SymbolKind::Include:
        return "include";
    }
    // Reached by a value outside the enumerators; with no default case, compilers can warn when a
    // new kind is not handled.
    return "?";
}

// "kind name line:column", then only what the kind has: "end=", "size=", "value=",
// "target=".
inline QString describe(const Symbol& symbol) {
    // Line and column count from zero: "loop_start: nop" as the first line gives "label loop_start
    // 0:0".
    QString text = QString("%1 %2 %3:%4")
                       .arg(kindName(symbol.kind), symbol.name)
                       .arg(symbol.line)
                       .arg(symbol.column);
    if (symbol.kind == SymbolKind::Procedure || symbol.kind == SymbolKind::Structure ||
        symbol.kind == SymbolKind::Macro)
        text += QString(" end=%1").arg(symbol.endLine);
    if (symbol.kind == SymbolKind::Data)
        text += QString(" size=%1").arg(symbol.size);
    if (symbol.kind == SymbolKind::Equate)
        text += QString(" value=%1").arg(symbol.value);
    if (symbol.kind == SymbolKind::Include)
        text += QString(" target=%1").arg(symbol.includeTarget);
    return text;
}

// Keeps the order of the list, so a comparison also checks the order of the symbols.
inline QStringList describe(const QList<Symbol>& symbols) {
    QStringList lines;
    for (const Symbol& symbol : symbols)
        lines << describe(symbol);
    return lines;
}

} // namespace SymbolTestSupport

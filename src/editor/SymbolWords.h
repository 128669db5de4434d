#pragma once

#include <QString>

#include "symbols/Symbol.h"

class CKeltoView;

// The words of the source that completion, hover and the build's suggestions speak of: the
// names of the symbols and the keywords of the colouring table, as the assembler reads them.
namespace SymbolWords {

// Letters, digits and the characters a KELTO name or directive may hold ("_", "@", "$", "?",
// "." and "%").
bool isWordCharacter(char c);

// The control's positions of a word: from start up to (not including) end.
struct Range {
    long start = 0;
    long end = 0;
    bool isEmpty() const { return end <= start; }
};

// The word around the position, looking no further than a name can be long on either side,
// so that a line of megabytes costs no more than a short one.
Range wordAround(const CKeltoView& view, long position);
// The part of the word before the position.
Range wordBefore(const CKeltoView& view, long position);

// How a kind is named beside a symbol: "procedure", "label", ...
QString kindName(SymbolKind kind);
// The keyword category of the word, regardless of case, named as beside a symbol
// ("directive", "instruction", "register"); empty when the word is no keyword.
QString keywordKind(const QString& word);

} // namespace SymbolWords

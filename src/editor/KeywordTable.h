#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The words the syntax formatter recognises, with their categories. The category doubles as
// the position of its colour in the category colour table (position 0 is the comment colour).
namespace KeywordTable {

enum Category : std::int32_t {
    kComment = 0,
    kDirective = 1,
    kInstruction = 2,
    kRegister = 3,
    kSymbol = 4,
};

struct Row {
    const char* text;
    std::int32_t category;
    // 2 in the rows of directives, instructions and registers, 0 otherwise; not used for
    // colouring.
    std::int32_t flag;
};

// The 501 keyword rows in table order, followed by the end row.
std::span<const Row> rows();
// Whether the row is the end row (recognised by its shared empty text, not by comparing).
bool isEndRow(const Row& row);

// Which assembler's words are coloured: KELTO's table alone, or with NASM's directives added.
enum class Dialect { Kelto, Nasm };

// NASM's directives, preprocessor directives and pseudo-instructions that the table lacks,
// in upper case; with NASM chosen they are coloured as directives.
std::span<const std::string_view> nasmDirectives();

// The category of the first row whose text equals the word byte for byte, or -1 when no row
// matches. The table is unsorted and holds duplicates: the first match wins. For NASM a word
// the table lacks is looked up among NASM's directives, so every word of the table keeps its
// category whichever assembler is chosen.
int categoryOf(std::string_view word, Dialect dialect = Dialect::Kelto);

// Characters that make up words: "%", ".", digits, upper-case letters and "_". Every other
// character, lower-case letters and characters above 127 included, is a delimiter.
bool isWordCharacter(char c);
// Space and comma: runs of them separate words.
bool isSeparator(char c);

} // namespace KeywordTable

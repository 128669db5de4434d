#pragma once

#include <array>
#include <cstdint>

#include "editor/KeywordTable.h"

// How the editor colours keywords, for every view.
struct ColouringSettings {
    // Palette indices for comments, directives, instructions, registers and symbols.
    std::array<std::uint8_t, 5> categoryColorIndex{};
    bool formattingEnabled = false;
    // Follows the assembler Make Settings drive, so that NASM's directives are coloured while
    // NASM is the one chosen.
    KeywordTable::Dialect dialect = KeywordTable::Dialect::Kelto;
};

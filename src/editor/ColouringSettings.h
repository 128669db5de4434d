#pragma once

#include <array>
#include <cstdint>

// How the editor colours keywords, for every view.
struct ColouringSettings {
    // Palette indices for comments, directives, instructions, registers and symbols.
    std::array<std::uint8_t, 5> categoryColorIndex{};
    bool formattingEnabled = false;
};

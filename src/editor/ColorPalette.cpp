/*
 * Turns palette indices into packed colours from a compile-time table and supplies the matching
 * names. The two lists run in the same order, so an entry moved in one must move in the other.
 */
#include "editor/ColorPalette.h"

#include <array>

namespace ColorPalette {
namespace {

constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    // Red takes the low byte: rgb(166, 42, 42) gives 0x002A2AA6.
    return red | green << 8 | blue << 16;
}

constexpr std::array<std::uint32_t, kSize> kColors = {
    rgb(0, 0, 0),    rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(166, 42, 42),
    rgb(0, 0, 255),  rgb(255, 0, 255), rgb(0, 255, 255), rgb(192, 192, 192),
    rgb(84, 84, 84), rgb(136, 0, 0),   rgb(0, 136, 0),   rgb(255, 255, 0),
    rgb(0, 0, 136),  rgb(136, 0, 136), rgb(0, 136, 136), rgb(255, 255, 255),
};

} // namespace

std::uint32_t color(int index) {
    if (index < 0 || index >= kSize)
        return kColors[0];
    return kColors[static_cast<size_t>(index)];
}

// Built on the first call and kept, so the reference stays valid for later callers.
const QStringList& names() {
    // "gray" is the lighter grey (192) and "light gray" the darker one (84).
    static const QStringList list = {"black",       "bright red", "bright green", "light brown",
                                     "bright blue", "purple",     "bright cyan",  "gray",
                                     "light gray",  "red",        "green",        "yellow",
                                     "blue",        "magenta",    "cyan"};
    return list;
}

} // namespace ColorPalette

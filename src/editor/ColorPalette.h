#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The sixteen fixed colours that the colour settings index, as 0x00BBGGRR values.
namespace ColorPalette {

inline constexpr int kSize = 16;
// Indices 0 to 14 are offered by name; 15 (white) is reachable only through the profile.
inline constexpr int kNamedCount = 15;

// The colour at the index; an index outside the palette gives black rather than reading past it.
std::uint32_t color(int index);
// The names of indices 0 to 14, in palette order.
const QStringList& names();

} // namespace ColorPalette

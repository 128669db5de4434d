#pragma once

#include <QByteArray>

// The built-in explanations of the assembler's error codes 00h to 8Dh. Each text starts with
// a carriage return and separates its lines with a carriage return alone.
namespace ErrorCatalogue {

inline constexpr int kLastCode = 0x8D;
inline constexpr int kEntryCount = kLastCode + 1;

// The text for a code from 0 to kLastCode, as stored.
QByteArray entry(int code);

} // namespace ErrorCatalogue

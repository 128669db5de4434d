#pragma once

#include <QString>
#include <optional>

// The regular expressions of Find and Replace, in the grammar the editing control searches
// with (ECMAScript, as the C++ standard library reads it).
namespace SearchPattern {
// Where the pattern goes wrong, counted in characters from 0: the end of the longest start of
// it that is a valid expression of its own, so an unclosed group or set is shown at its
// opening and a stray character at itself. No value for a valid pattern.
std::optional<qsizetype> faultAt(const QString& pattern, bool matchCase);
// The message that reports the fault to the user.
QString faultMessage(const QString& pattern, qsizetype position);
// The message for a valid pattern the editing control still cannot search with.
QString tooComplexMessage(const QString& pattern);
} // namespace SearchPattern

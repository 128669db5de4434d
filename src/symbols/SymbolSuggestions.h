#pragma once

#include <QString>
#include <QStringList>

// "Did you mean ...?" for a name the assembler did not find: the names closest to it by edit
// distance, regardless of case, as the assembler compares names.
namespace SymbolSuggestions {

// Single-character insertions, deletions, substitutions and swaps of neighbours, ignoring case.
int distance(const QString& a, const QString& b);

// At most count of the names, closest first (ties in alphabetical order, ignoring case), only
// those a slip of the fingers away: a quarter of the word's length, at least one edit.
QStringList closest(const QString& word, const QStringList& names, int count = 3);

} // namespace SymbolSuggestions

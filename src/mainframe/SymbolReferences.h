#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include "mainframe/FileSearch.h"

// The places of a symbol's name in source text, as rows of the Find Results pane.
namespace SymbolReferences {

// The name at the character index in the line (touching it from either side), or "".
QString nameAt(const QString& line, int character);

// Every whole-word use of name in the text, in any case, leaving out comments (from ";") and
// quoted strings; no more than maxMatches of them.
QList<FileSearch::Match> find(QByteArrayView text, const QString& path, QByteArrayView name,
                              qsizetype maxMatches = std::numeric_limits<qsizetype>::max());

// The row of the bytes from byteColumn, byteLength long, in the line (from 1) of the file.
FileSearch::Match matchIn(const QString& path, int line, QByteArrayView lineText,
                          qsizetype byteColumn, qsizetype byteLength);

} // namespace SymbolReferences

#pragma once

#include <QString>
#include <QStringList>

// Splits a command line into words the way a POSIX shell splits it: blanks separate words,
// single quotes keep everything up to the next single quote, double quotes keep everything
// but let a backslash escape ", \, $ and `, and a backslash outside quotes keeps the next
// character. Nothing is expanded: $, *, ; and | stay plain characters of their word. An
// unclosed quote runs to the end of the text.
QStringList splitCommandWords(const QString& command);
// The word in single quotes when it holds blanks, quotes or backslashes, so that splitting
// gives it back whole.
QString quotedCommandWord(QString word);

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the assembler's printed output: the message lines, the three summary figures, and
// from one message line the file and line it names and its error code.
struct BuildMessages {
    QList<QByteArray> lines;
    quint32 symbolSpaceFree = 0;
    quint32 totalErrors = 0;
    quint32 totalDiagnostics = 0;

    static BuildMessages read(const QByteArray& output);

    // A line that begins with a blank continues the main error line above it.
    static bool isMainErrorLine(const QByteArray& line);

    struct Location {
        QByteArray file;
        int line = 0;
    };
    // The file before the first "(" and the digits right after it.
    static Location locationOf(const QByteArray& line);

    // The error code after the line's first colon (past a drive letter's colon) and eight
    // more characters, up to "h"; 0 and codes past the catalogue read as its last code.
    static int errorCodeOf(const QByteArray& line);
    // What Error Info shows for a line.
    static QString errorInfoText(const QByteArray& line);
};

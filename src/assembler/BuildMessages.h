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
    // What a main error line such as "HELLO.ASM(12): Error: 21h  Symbol not defined" says.
    struct MainLine {
        Location location;
        int code = 0;
    };
    // The file is everything before the "(digits):" that the message kind (a word and a
    // colon) follows, so that a name may hold brackets and colons of its own; without a kind,
    // before the last "(digits):". The code is the hexadecimal number after the kind, up to
    // "h"; without a kind, from the ninth character after the location's colon. A line with
    // no "(digits):" names the file before its first "(" (the whole line without one) with
    // the digits after it, and counts its code from its first colon past a drive letter's.
    // A code of 0 or past the catalogue, or none, reads as the catalogue's last code.
    static MainLine parse(const QByteArray& line);

    // What Error Info shows for a line.
    static QString errorInfoText(const QByteArray& line);
};

#pragma once

#include <QString>
#include <QtGlobal>

// What a definition in a source file is.
enum class SymbolKind {
    Label,     // name:
    Procedure, // name PROC ... name ENDP
    Equate,    // name EQU value, name = value, %define name value
    Data,      // name DB/DW/DD/DQ/DS ..., NASM's RESB and its kin
    Structure, // name STRUCT ... name ENDS
    Macro,     // NASM's %macro name ... %endmacro
    Include,   // include file, NASM's %include "file"
};

// One definition, or one include line, of a source file. Lines count from 0; columns are byte
// offsets within the line, as the editor counts positions.
struct Symbol {
    // As spelled in the source. Empty for an include line, so that no lookup by name finds it.
    QString name;
    SymbolKind kind = SymbolKind::Label;
    int line = 0;
    int column = 0;
    // The line of the ENDP, ENDS or %endmacro that closes a block; -1 while it is still open
    // at the end of the file, and for every kind that is not a block.
    int endLine = -1;
    // The bytes a data definition takes; -1 when its operands do not tell (a symbolic count).
    qint64 size = -1;
    // What an equate stands for, as written.
    QString value;
    // The file an include line names, as written, without its quotes.
    QString includeTarget;

    bool operator==(const Symbol&) const = default;
};

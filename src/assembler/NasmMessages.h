#pragma once

#include <QByteArray>
#include <optional>

#include "assembler/BuildMessages.h"

// NASM's messages: one a line, "file:line: kind: text" ("... from macro `m' defined here"
// in place of the kind for the lines that trace a message back through macros), or
// "nasm: kind: text" for those that name no line.
namespace NasmMessages {

struct Row {
    std::optional<BuildMessages::Location> location;
    QByteArray kind; // "error", "warning", "fatal", ...; "..." for a trace line
    QByteArray text; // what follows the kind
};

// A file name may hold blanks, brackets and colons of its own, and ":digits: " may recur
// in it: the location is the last ":digits: " that a kind and a colon (or "... ") follow.
Row parse(const QByteArray& line);

// The lines, with the errors (fatal and panic included) and warnings counted.
BuildMessages read(const QByteArray& output);

} // namespace NasmMessages

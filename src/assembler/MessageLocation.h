#pragma once

#include <QString>

#include "assembler/BuildMessages.h"

class CKeltoDoc;
class DocumentManager;

// Where an assembler message points: the file it names, found where the program can open it,
// and the line in that file.
namespace MessageLocation {

// The file a message names. A relative name is looked for beside the source that was
// assembled, then in the current folder; where the exact name is missing in a folder, a name
// that differs only in case is taken there, since the assembler may print DOS names in
// capitals; a DOS drive before the name stands for those folders. A name found nowhere comes
// back as printed.
QString resolveFile(const QString& printed, const QString& assembledSource);

// Opens the message's file, or brings its open window to the front, selects the whole line
// (counted from 1) and publishes the caret at the line's start. Returns the document, or
// nullptr when the file could not be opened.
CKeltoDoc* open(DocumentManager& documents, const BuildMessages::Location& location,
                const QString& assembledSource);

} // namespace MessageLocation

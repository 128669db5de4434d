#pragma once

#include <QString>

class CKeltoView;
class DocumentManager;

// Going to a place in a source file: the file is opened as a document, or its window is
// activated when it is open, and the place is selected and scrolled into sight.
namespace SourceLocation {

// Selects length characters from character in line (from 1), no further than the line's end;
// the view, or nullptr when the file could not be opened. A line past the end of the text
// selects nothing.
CKeltoView* open(DocumentManager& documents, const QString& path, int line, int character,
                 int length);

} // namespace SourceLocation

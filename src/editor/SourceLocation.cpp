#include "editor/SourceLocation.h"

#include <algorithm>

#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"

CKeltoView* SourceLocation::open(DocumentManager& documents, const QString& path, int line,
                                 int character, int length) {
    CKeltoDoc* document = documents.OpenDocumentFile(path);
    if (!document || !document->view())
        return nullptr;
    CKeltoView& view = *document->view();
    const int start = line >= 1 ? view.LineIndex(line - 1) : -1;
    if (start >= 0) {
        const int lineLength = view.LineLength(line - 1);
        const int from = start + std::clamp(character, 0, lineLength);
        const int to = from + std::clamp(length, 0, start + lineLength - from);
        // The caret goes to the start first, so the whole selection scrolls into sight, and
        // is published there, as Go To does: a selection keeps the caret the status bar shows.
        view.SetSel(from, from);
        view.commandRouted();
        view.SetSel(from, to);
    }
    view.setFocus();
    return &view;
}

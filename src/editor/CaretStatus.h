#pragma once

#include <QString>
#include <cstdint>

// Last values published by the active source view for the status bar.
struct CaretStatus {
    std::int32_t caretLine = 1;
    std::int32_t caretColumn = 1;
    std::int32_t docModifiedFlag = 0;
    // Typed characters replace those after the caret (the Insert key switches it).
    bool overtype = false;
    std::int32_t lineCount = 1;
    // In characters; 0 without a selection.
    std::int32_t selectionLength = 0;
    const char* lineEnd = "CR LF";
    const char* encoding = "UTF-8";
    // The procedure the caret is in, as spelled in the source; empty outside every procedure.
    QString procedure;
};

#pragma once

#include <QString>
#include <cstdint>

// Last values published by the active source view for the status bar.
struct CaretStatus {
    std::int32_t caretLine = 1;
    std::int32_t caretColumn = 1;
    std::int32_t docModifiedFlag = 0;
    // The procedure the caret is in, as spelled in the source; empty outside every procedure.
    QString procedure;
};

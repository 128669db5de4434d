#pragma once

#include <cstdint>

// Last values published by the active source view for the status bar.
struct CaretStatus {
    std::int32_t caretLine = 1;
    std::int32_t caretColumn = 1;
    std::int32_t docModifiedFlag = 0;
};

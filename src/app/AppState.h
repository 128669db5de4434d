#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "assembler/BuildOutput.h"
#include "workspace/WorkspaceRecord.h"

// Program-wide state that lives for the whole run. The application object owns the one
// instance; tests make their own so that each starts from a clean state.
struct AppState {
    WorkspaceRecord workspace;
    // True while the open workspace has changes that Save Workspace has not written.
    bool workspaceModified = false;
    // Where the workspace was read from or created, so that Save Workspace writes back there
    // rather than to the record's bare name in whatever the current folder happens to be.
    QString workspacePath;

    BuildOutput buildOutput;

    // Palette indices for comments, directives, instructions, registers and symbols.
    std::array<std::uint8_t, 5> categoryColorIndex{};
    bool formattingEnabled = false;

    // Last values published by the active source view for the status bar.
    std::int32_t caretLine = 1;
    std::int32_t caretColumn = 1;
    std::int32_t docModifiedFlag = 0;

    std::int32_t internalErrorCode = 0;
    bool deleteProfileOnExit = false;
};

#pragma once

#include "editor/CaretStatus.h"
#include "editor/ColouringSettings.h"
#include "platform/InternalError.h"
#include "workspace/WorkspaceState.h"

// The parts of the program's state the frame, its bars and its panes act on; the application
// object owns them and hands them to the frame when it makes it.
struct FrameState {
    WorkspaceState& workspace;
    ColouringSettings& colouring;
    CaretStatus& caret;
    InternalErrorState& internalErrors;
    // Delete Registry sets it: the profile is deleted when the program ends.
    bool& deleteProfileOnExit;
};

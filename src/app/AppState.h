#pragma once

#include "assembler/AssemblerState.h"
#include "editor/CaretStatus.h"
#include "editor/ColouringSettings.h"
#include "platform/InternalError.h"

// Program-wide state that lives for the whole run, made of the parts each layer owns; a layer
// is handed only its own part. The application object owns the one instance; tests make
// their own so that each starts from a clean state.
struct AppState : AssemblerState, ColouringSettings, CaretStatus, InternalErrorState {
    bool deleteProfileOnExit = false;
};

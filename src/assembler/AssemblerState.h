#pragma once

#include "assembler/BuildOutput.h"
#include "workspace/WorkspaceState.h"

// What the assembler's commands work on: the open workspace, whose program they build, and
// the output of the last run, which is the assembler's own.
struct AssemblerState : WorkspaceState {
    BuildOutput buildOutput;
};

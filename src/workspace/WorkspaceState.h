#pragma once

#include <QString>

#include "workspace/WorkspaceRecord.h"

// The open workspace, for the whole run.
struct WorkspaceState {
    WorkspaceRecord workspace;
    // True while the open workspace has changes that Save Workspace has not written.
    bool workspaceModified = false;
    // Where the workspace was read from or created, so that Save Workspace writes back there
    // rather than to the record's bare name in whatever the current folder happens to be.
    QString workspacePath;
};

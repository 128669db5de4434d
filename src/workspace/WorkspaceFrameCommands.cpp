#include "workspace/WorkspaceFrameCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "workspace/WorkspaceFile.h"

void FrameCommands::registerWorkspaceFrameCommands(CommandMap& map, WorkspaceState& state,
                                                   DocumentManager& documents) {
    // With no source window, Open Workspace is always available, even with a workspace open.
    map.on(Cmd::OpenWorkspace,
           [&state, &documents] { WorkspaceFile::OnOpenWorkspace(state, documents); });
}

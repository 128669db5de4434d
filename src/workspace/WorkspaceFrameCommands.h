#pragma once

class CommandMap;
class DocumentManager;
struct WorkspaceState;

namespace FrameCommands {
// Open Workspace from the empty main window.
void registerWorkspaceFrameCommands(CommandMap& map, WorkspaceState& state,
                                    DocumentManager& documents);
} // namespace FrameCommands

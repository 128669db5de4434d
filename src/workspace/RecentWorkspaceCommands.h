#pragma once

class CKeltoView;
class CommandMap;
class DocumentManager;
struct WorkspaceState;

// The entries of the recent workspaces: in a source window only while no workspace is open,
// and from the empty main window always.
namespace ViewCommands {
void registerRecentWorkspaceCommands(CKeltoView& view, CommandMap& map, WorkspaceState& state,
                                     DocumentManager& documents);
} // namespace ViewCommands
namespace FrameCommands {
void registerRecentWorkspaceFrameCommands(CommandMap& map, WorkspaceState& state,
                                          DocumentManager& documents);
} // namespace FrameCommands

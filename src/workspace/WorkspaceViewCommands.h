#pragma once

class CKeltoView;
class CommandMap;
class DocumentManager;
struct WorkspaceState;

namespace ViewCommands {
// New, Open, Save and Close Workspace and the commands on its files.
void registerWorkspaceCommands(CKeltoView& view, CommandMap& map, WorkspaceState& state,
                               DocumentManager& documents);
} // namespace ViewCommands

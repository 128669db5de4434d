#include "workspace/RecentWorkspaceCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "workspace/RecentWorkspaces.h"
#include "workspace/WorkspaceState.h"

namespace {

// A recent workspace opens where Open Workspace does: in a source window only while no
// workspace is open, and from the empty main window always.
void registerEntries(CommandMap& map, WorkspaceState& state, DocumentManager& documents,
                     const std::function<bool()>& enabled) {
    for (int id = Cmd::RecentWorkspace1; id <= Cmd::RecentWorkspace4; ++id) {
        const int index = id - Cmd::RecentWorkspace1;
        map.on(
            id, [&state, &documents, index] { RecentWorkspaces::open(state, documents, index); },
            enabled);
    }
}

} // namespace

void ViewCommands::registerRecentWorkspaceCommands(CKeltoView& view, CommandMap& map,
                                                   WorkspaceState& state,
                                                   DocumentManager& documents) {
    (void)view;
    registerEntries(map, state, documents, [&state] { return !state.workspace.isOpen(); });
}

void FrameCommands::registerRecentWorkspaceFrameCommands(CommandMap& map, WorkspaceState& state,
                                                         DocumentManager& documents) {
    registerEntries(map, state, documents, {});
}

#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/ViewCommands.h"
#include "mainframe/FrameCommands.h"
#include "workspace/RecentWorkspaces.h"

namespace {

// A recent workspace opens where Open Workspace does: in a source window only while no
// workspace is open, and from the empty main window always.
void registerEntries(CommandMap& map, std::function<bool()> enabled) {
    CKeltoApp* app = CKeltoApp::instance();
    if (!app)
        return;
    for (int id = Cmd::RecentWorkspace1; id <= Cmd::RecentWorkspace4; ++id) {
        const int index = id - Cmd::RecentWorkspace1;
        map.on(
            id, [app, index] { RecentWorkspaces::open(app->state(), app->documents(), index); },
            enabled);
    }
}

} // namespace

void ViewCommands::registerRecentWorkspaceCommands(CKeltoView& view, CommandMap& map) {
    (void)view;
    CKeltoApp* app = CKeltoApp::instance();
    if (!app)
        return;
    registerEntries(map, [app] { return !app->state().workspace.isOpen(); });
}

void FrameCommands::registerRecentWorkspaceFrameCommands(CMainFrame& frame, CommandMap& map) {
    (void)frame;
    registerEntries(map, {});
}

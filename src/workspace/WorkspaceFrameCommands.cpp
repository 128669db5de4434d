#include "mainframe/FrameCommands.h"

#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/WorkspaceTree.h"
#include "workspace/WorkspaceFile.h"

void FrameCommands::registerWorkspaceFrameCommands(CMainFrame& frame, CommandMap& map) {
    // "Open..." of the tree's popup and a double click in the tree; always available.
    map.on(Cmd::TreeOpen, [&frame] {
        if (auto* tree = frame.findChild<WorkspaceTree*>())
            tree->OpenSelectedEntry();
    });
    CKeltoApp* app = CKeltoApp::instance();
    if (!app)
        return;
    // With no source window, Open Workspace is always available, even with a workspace open.
    map.on(Cmd::OpenWorkspace,
           [app] { WorkspaceFile::OnOpenWorkspace(app->state(), app->documents()); });
}

#include "editor/ViewCommands.h"

#include "app/CKeltoApp.h"
#include "editor/CKeltoView.h"
#include "mainframe/CommandIds.h"
#include "mainframe/CommandMap.h"
#include "workspace/WorkspaceFile.h"

void ViewCommands::registerWorkspaceCommands(CKeltoView& view, CommandMap& map) {
    (void)view;
    CKeltoApp* app = CKeltoApp::instance();
    if (!app)
        return;
    map.on(
        Cmd::OpenWorkspace, [app] { WorkspaceFile::OnOpenWorkspace(app->state(), app->documents()); },
        [app] { return !app->state().workspace.isOpen(); });
}

#include "mainframe/FrameCommands.h"

#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/EditorProperties.h"
#include "mainframe/CMainFrame.h"

void FrameCommands::registerEditorFrameCommands(CMainFrame& frame, CommandMap& map) {
    (void)frame;
    // With no source window the sheet still opens; there is no view to refresh afterwards.
    map.on(Cmd::EditorProperties, [] {
        if (CKeltoApp* app = CKeltoApp::instance())
            EditorProperties::run(app->state(), nullptr);
    });
}

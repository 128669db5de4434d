#pragma once

class CMainFrame;
class CKeltoApp;
class CommandMap;

// Handlers that belong to the main frame or to the application but are specified by other
// subsystems; each subsystem adds its own through one function.
namespace FrameCommands {
void registerEditorFrameCommands(CMainFrame& frame, CommandMap& map);    // editor/
void registerWorkspaceFrameCommands(CMainFrame& frame, CommandMap& map); // workspace/
void registerInternetAppCommands(CKeltoApp& app, CommandMap& map);       // internet/
// The "Find Results" pane and the commands that reach it.
void registerFindFrameCommands(CMainFrame& frame, CommandMap& map); // mainframe/
} // namespace FrameCommands

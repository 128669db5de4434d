#pragma once

class CKeltoView;
class CommandMap;

// Nearly every command of the program is handled by the active source view. Each subsystem
// adds its handlers to a new view's command map through one function of its own.
namespace ViewCommands {
void registerEditorCommands(CKeltoView& view, CommandMap& map);    // editor/
void registerWorkspaceCommands(CKeltoView& view, CommandMap& map); // workspace/
void registerBuildCommands(CKeltoView& view, CommandMap& map);     // build/
void registerContextCommands(CKeltoView& view, CommandMap& map);   // mainframe/, right clicks
void registerFindCommands(CKeltoView& view, CommandMap& map);      // mainframe/, find bar
void registerInternetCommands(CKeltoView& view, CommandMap& map);  // internet/
// Line numbers, visible blanks, bookmarks and zoom (editor/).
void registerConvenienceCommands(CKeltoView& view, CommandMap& map);
void registerRecentWorkspaceCommands(CKeltoView& view, CommandMap& map); // workspace/

inline void registerAll(CKeltoView& view, CommandMap& map) {
    registerEditorCommands(view, map);
    registerWorkspaceCommands(view, map);
    registerBuildCommands(view, map);
    registerContextCommands(view, map);
    registerFindCommands(view, map);
    registerInternetCommands(view, map);
    registerConvenienceCommands(view, map);
    registerRecentWorkspaceCommands(view, map);
}
} // namespace ViewCommands

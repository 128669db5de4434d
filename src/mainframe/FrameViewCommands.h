#pragma once

#include <functional>

#include "mainframe/ContextMenus.h"

class CKeltoView;
class CMainFrame;
class CommandMap;
class DocumentManager;
struct CaretStatus;
struct WorkspaceState;

// What the main frame adds to each view's commands.
namespace ViewCommands {
// The right-click menus and Help on Item.
void registerContextCommands(CKeltoView& view, CommandMap& map,
                             const ContextMenus::Sources& sources);
// The find bar's Find Now and Detailed Find, on the find box and the panes of the frame there
// is at the time (none before it is made).
void registerFindCommands(CKeltoView& view, CommandMap& map, const WorkspaceState& workspace,
                          DocumentManager& documents, const std::function<CMainFrame*()>& frame);
} // namespace ViewCommands

#pragma once

class CKeltoView;
class CommandMap;
struct CaretStatus;

// What the main frame adds to each view's commands.
namespace ViewCommands {
// The right-click menus and Help on Item.
void registerContextCommands(CKeltoView& view, CommandMap& map, const CaretStatus& caret);
// The find bar's Find Now and Detailed Find.
void registerFindCommands(CKeltoView& view, CommandMap& map);
} // namespace ViewCommands

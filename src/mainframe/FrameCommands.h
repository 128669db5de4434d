#pragma once

class CMainFrame;
class CommandMap;

namespace FrameCommands {
// The "Find Results" pane and the commands that reach it.
void registerFindFrameCommands(CMainFrame& frame, CommandMap& map);
} // namespace FrameCommands

namespace FrameCommands {
// The "Symbols" pane, Go to Definition, Find References, Go Back and Go Forward, over the
// document manager's symbol index; nothing when it has none.
void registerSymbolFrameCommands(CMainFrame& frame, CommandMap& map);
} // namespace FrameCommands

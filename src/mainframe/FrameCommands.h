#pragma once

class CMainFrame;
class CommandMap;

namespace FrameCommands {
// The "Find Results" pane and the commands that reach it.
void registerFindFrameCommands(CMainFrame& frame, CommandMap& map);
} // namespace FrameCommands

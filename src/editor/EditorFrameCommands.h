#pragma once

class CommandMap;
struct ColouringSettings;

namespace FrameCommands {
// Editor Properties from the empty main window.
void registerEditorFrameCommands(CommandMap& map, ColouringSettings& colouring);
} // namespace FrameCommands

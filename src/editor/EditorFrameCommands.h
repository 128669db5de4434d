#pragma once

class CommandMap;
class DocumentManager;
struct ColouringSettings;

namespace FrameCommands {
// Editor Properties from the empty main window.
void registerEditorFrameCommands(CommandMap& map, ColouringSettings& colouring,
                                 DocumentManager& documents);
} // namespace FrameCommands

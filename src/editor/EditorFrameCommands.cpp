#include "editor/EditorFrameCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/EditorProperties.h"

void FrameCommands::registerEditorFrameCommands(CommandMap& map, ColouringSettings& colouring,
                                                DocumentManager& documents) {
    // With no source window the sheet still opens; there is no view to refresh afterwards.
    map.on(Cmd::EditorProperties,
           [&colouring, &documents] { EditorProperties::run(colouring, nullptr, &documents); });
}

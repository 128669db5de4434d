#include "mainframe/FrameCommands.h"

#include "mainframe/CMainFrame.h"
#include "mainframe/CommandMap.h"

void FrameCommands::registerEditorFrameCommands(CMainFrame& frame, CommandMap& map) {
    (void)frame;
    (void)map;
}

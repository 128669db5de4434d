#include "commands/CommandIds.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/FindResultsPane.h"
#include "mainframe/FrameCommands.h"

void FrameCommands::registerFindFrameCommands(CMainFrame& frame, CommandMap& map) {
    // Made with the bars, before their saved layout is restored, so it takes its saved place.
    auto* pane = new FindResultsPane(frame, frame.documents());
    frame.addDockWidget(Qt::BottomDockWidgetArea, pane);
    pane->hide();
    map.on(
        Cmd::Escape, [pane] { pane->stop(); }, [pane] { return pane->isSearching(); });
}

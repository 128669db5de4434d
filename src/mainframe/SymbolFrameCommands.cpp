/*
 * Creates the symbol navigation and the Symbols pane for a frame and connects the symbol commands
 * to them. Without a symbol index it returns before making anything, so the commands are not
 * registered either. The navigation comes first because the pane is built on it.
 */
#include "commands/CommandIds.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/FrameCommands.h"
#include "mainframe/SymbolNavigation.h"
#include "mainframe/SymbolsPane.h"

void FrameCommands::registerSymbolFrameCommands(CMainFrame& frame, CommandMap& map) {
    DocumentManager& documents = frame.documents();
    SymbolIndex* index = documents.symbolIndex();
    if (!index)
        return;
    auto* navigation = new SymbolNavigation(frame, documents, *index); // a child of the frame
    // Made with the bars, before their saved layout is restored, so it takes its saved place.
    auto* pane = new SymbolsPane(frame, documents, *index, *navigation);
    frame.addDockWidget(Qt::RightDockWidgetArea, pane);
    pane->hide();
    // Looks up the active view at each call, so the two commands that work on the caret's name
    // follow it. Go Back and Go Forward depend on the history instead.
    auto withView = [&documents] { return documents.activeView() != nullptr; };
    map.on(
           Cmd::ToggleSymbolsPane, [pane] { pane->setVisible(!pane->isVisible()); }, {},
           [pane] { return pane->isVisible(); })
        .on(
            Cmd::GoToDefinition, [navigation] { navigation->goToDefinition(); }, withView)
        .on(
            Cmd::FindReferences, [navigation] { navigation->findReferences(); }, withView)
        .on(
            Cmd::GoBack, [navigation] { navigation->goBack(); },
            [navigation] { return navigation->canGoBack(); })
        .on(
            Cmd::GoForward, [navigation] { navigation->goForward(); },
            [navigation] { return navigation->canGoForward(); });
}

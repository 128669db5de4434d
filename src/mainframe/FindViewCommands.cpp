/*
 * Adds Find Now and Detailed Find to a view's commands, asking for the frame at each use because
 * it may not exist yet at registration.
 */
#include "mainframe/FrameViewCommands.h"

#include <QComboBox>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoView.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/FindBar.h"

void ViewCommands::registerFindCommands(CKeltoView& view, CommandMap& map,
                                        const WorkspaceState& workspace, DocumentManager& documents,
                                        const std::function<CMainFrame*()>& frame) {
    map.on(
           Cmd::FindNow, [&view, frame] { FindBar::findNow(view, FindBar::frameFindBox(frame())); },
           [&view, frame] {
               // The box is null when there is no find box, so it is tested before its text; an
               // empty document also disables the command.
               const QComboBox* box = FindBar::frameFindBox(frame());
               return box && !box->currentText().isEmpty() && view.GetTextLength() > 0;
           })
        .on(Cmd::DetailedFind, [&workspace, &documents, frame] {
            FindBar::detailedFind(workspace, documents, frame());
        });
}

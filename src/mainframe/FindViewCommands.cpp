#include "mainframe/FrameViewCommands.h"

#include <QComboBox>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoView.h"
#include "mainframe/FindBar.h"

void ViewCommands::registerFindCommands(CKeltoView& view, CommandMap& map) {
    map.on(
           Cmd::FindNow, [&view] { FindBar::findNow(view); },
           [&view] {
               const QComboBox* box = FindBar::frameFindBox();
               return box && !box->currentText().isEmpty() && view.GetTextLength() > 0;
           })
        .on(Cmd::DetailedFind, [] { FindBar::detailedFind(); });
}

#include "editor/ViewCommands.h"

#include <QComboBox>

#include "editor/CKeltoView.h"
#include "mainframe/CommandIds.h"
#include "mainframe/CommandMap.h"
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

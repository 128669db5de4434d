#include "editor/ViewCommands.h"

#include "editor/CKeltoView.h"
#include "mainframe/CommandMap.h"

void ViewCommands::registerEditorCommands(CKeltoView& view, CommandMap& map) {
    (void)view;
    (void)map;
}

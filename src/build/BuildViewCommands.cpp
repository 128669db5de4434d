/*
 * Adds no commands to the map and leaves the view untouched.
 */
#include "editor/ViewCommands.h"

#include "editor/CKeltoView.h"
#include "mainframe/CommandMap.h"

void ViewCommands::registerBuildCommands(CKeltoView& view, CommandMap& map) {
    (void)view;
    (void)map;
}

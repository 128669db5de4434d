#include "mainframe/FrameCommands.h"

#include "app/CKeltoApp.h"
#include "mainframe/CommandMap.h"

void FrameCommands::registerInternetAppCommands(CKeltoApp& app, CommandMap& map) {
    (void)app;
    (void)map;
}

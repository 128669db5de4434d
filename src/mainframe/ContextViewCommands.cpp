#include "editor/ViewCommands.h"

#include <QMouseEvent>

#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoView.h"
#include "mainframe/ContextMenus.h"
#include "mainframe/HelpOnItem.h"

void ViewCommands::registerContextCommands(CKeltoView& view, CommandMap& map) {
    CKeltoApp* app = CKeltoApp::instance();
    if (!app)
        return;
    CKeltoView* target = &view;
    QObject::connect(&view, &CKeltoView::rightButtonPressed, &view, [target](QMouseEvent* event) {
        ContextMenus::onRightButtonPressed(*target, *event);
    });
    QObject::connect(&view, &CKeltoView::rightButtonReleased, &view, [target](QMouseEvent* event) {
        ContextMenus::onRightButtonReleased(*target, *event);
    });
    AppState& state = app->state();
    map.on(
        Cmd::HelpOnItem, [target, &state] { HelpOnItem::show(*target, state.caretLine); },
        [target] { return target->GetTextLength() > 0; });
}

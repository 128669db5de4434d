/*
 * Connects a view's right-button signals to the popup handlers and registers Help on Item, enabled
 * only while the view holds text.
 */
#include "mainframe/FrameViewCommands.h"

#include <QMouseEvent>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoView.h"
#include "editor/CaretStatus.h"
#include "mainframe/ContextMenus.h"
#include "mainframe/HelpOnItem.h"

void ViewCommands::registerContextCommands(CKeltoView& view, CommandMap& map,
                                           const ContextMenus::Sources& sources) {
    CKeltoView* target = &view;
    QObject::connect(&view, &CKeltoView::rightButtonPressed, &view, [target](QMouseEvent* event) {
        ContextMenus::onRightButtonPressed(*target, *event);
    });
    // The slot copies sources, but the router, caret and internalErrors in it are references and
    // must outlive the connection.
    QObject::connect(&view, &CKeltoView::rightButtonReleased, &view,
                     [target, sources](QMouseEvent* event) {
                         ContextMenus::onRightButtonReleased(sources, *target, *event);
                     });
    // Captured by reference, so the command uses the caret line at the time it runs, not at
    // registration.
    const CaretStatus& state = sources.caret;
    map.on(
        Cmd::HelpOnItem, [target, &state] { HelpOnItem::show(*target, state.caretLine); },
        [target] { return target->GetTextLength() > 0; });
}

#include "mainframe/ContextMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/MenuResources.h"
#include "editor/CKeltoView.h"
#include "editor/CaretStatus.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/HelpOnItem.h"
#include "platform/InternalError.h"

namespace ContextMenus {
namespace {

// The message the report names for an error raised while the right button came up.
constexpr quint32 kRightButtonUpMessage = 0x0205;

// The popup's Help on Item entry names the word; the command stays the same. The shared
// action keeps its own text for the menus, so the popup gets an entry of its own.
void nameHelpWord(CMainFrame& frame, CommandRouter& router, int caretLine, CKeltoView& view,
                  QMenu& menu) {
    QAction* shared = frame.action(Cmd::HelpOnItem);
    if (!shared || !menu.actions().contains(shared))
        return;
    auto* entry = new QAction(HelpOnItem::ExtractHelpWord(view, caretLine), &menu);
    entry->setEnabled(router.state(Cmd::HelpOnItem).enabled);
    QObject::connect(entry, &QAction::triggered, &router,
                     [&router] { router.execute(Cmd::HelpOnItem); });
    QObject::connect(&menu, &QMenu::aboutToShow, entry, [entry, &router] {
        entry->setEnabled(router.state(Cmd::HelpOnItem).enabled);
    });
    menu.insertAction(shared, entry);
    menu.removeAction(shared);
}

void reportUnexpectedButtons(const Sources& sources, CMainFrame& frame, int flags,
                             const QMouseEvent& event) {
    try {
        RaiseInternalError(sources.internalErrors, flags);
    } catch (...) {
        ErrorContext context;
        context.window = static_cast<quint64>(frame.winId());
        context.message = kRightButtonUpMessage;
        context.wParam = static_cast<quint32>(flags);
        const QPoint at = event.position().toPoint();
        context.lParam =
            static_cast<quint32>(at.x() & 0xFFFF) | static_cast<quint32>(at.y() & 0xFFFF) << 16;
        if (sources.report)
            sources.report(std::current_exception(), context);
    }
}

} // namespace

int mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= kLeftButton;
    if (buttons & Qt::RightButton)
        flags |= kRightButton;
    if (modifiers & Qt::ShiftModifier)
        flags |= kShift;
    if (modifiers & Qt::ControlModifier)
        flags |= kCtrl;
    if (buttons & Qt::MiddleButton)
        flags |= kMiddleButton;
    return flags;
}

int popupFor(int flags) {
    switch (flags & ~kRightButton) {
    case 0:
        return MenuResources::StandardPopup;
    case kShift:
        return MenuResources::ShiftPopup;
    case kCtrl:
        return MenuResources::CtrlPopup;
    case kShift | kCtrl:
        return MenuResources::ShiftCtrlPopup;
    default:
        return -1;
    }
}

void onRightButtonPressed(CKeltoView& view, const QMouseEvent& event) {
    if (!(event.modifiers() & Qt::ShiftModifier))
        return;
    // A plain left click at the same point puts the caret there.
    QWidget* target = view.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, event.position(), event.globalPosition(),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, event.position(), event.globalPosition(),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

QMenu* createPopup(const Sources& sources, CKeltoView& view, int position) {
    CMainFrame* frame = sources.frame ? sources.frame() : nullptr;
    if (!frame)
        return nullptr;
    QMenu* menu = frame->createPopup(position);
    if (menu && position == MenuResources::ShiftPopup) {
        // The word is taken at the caret as it is now, after a Shift click moved it.
        view.commandRouted();
        nameHelpWord(*frame, sources.router, sources.caret.caretLine, view, *menu);
    }
    return menu;
}

void onRightButtonReleased(const Sources& sources, CKeltoView& view, const QMouseEvent& event) {
    CMainFrame* frame = sources.frame ? sources.frame() : nullptr;
    if (!frame)
        return;
    const int flags = mouseFlags(event.buttons(), event.modifiers());
    const int position = popupFor(flags);
    if (position < 0) {
        reportUnexpectedButtons(sources, *frame, flags, event);
        return;
    }
    QMenu* menu = createPopup(sources, view, position);
    if (!menu)
        return;
    // Loaded for one showing and released when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event.globalPosition().toPoint());
}

} // namespace ContextMenus

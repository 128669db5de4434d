#include "mainframe/ContextMenus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

#include "app/CKeltoApp.h"
#include "app/ErrorReport.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/MenuResources.h"
#include "editor/CKeltoView.h"
#include "mainframe/CMainFrame.h"
#include "mainframe/HelpOnItem.h"
#include "platform/InternalError.h"

namespace ContextMenus {
namespace {

// The message the report names for an error raised while the right button came up.
constexpr quint32 kRightButtonUpMessage = 0x0205;

// The popup's Help on Item entry names the word; the command stays the same. The shared
// action keeps its own text for the menus, so the popup gets an entry of its own.
void nameHelpWord(CKeltoApp& app, CKeltoView& view, QMenu& menu) {
    QAction* shared = app.mainFrame()->action(Cmd::HelpOnItem);
    if (!shared || !menu.actions().contains(shared))
        return;
    auto* entry = new QAction(HelpOnItem::ExtractHelpWord(view, app.state().caretLine), &menu);
    entry->setEnabled(app.router().state(Cmd::HelpOnItem).enabled);
    QObject::connect(entry, &QAction::triggered, &app,
                     [&app] { app.router().execute(Cmd::HelpOnItem); });
    QObject::connect(&menu, &QMenu::aboutToShow, entry, [entry, &app] {
        entry->setEnabled(app.router().state(Cmd::HelpOnItem).enabled);
    });
    menu.insertAction(shared, entry);
    menu.removeAction(shared);
}

void reportUnexpectedButtons(CKeltoApp& app, int flags, const QMouseEvent& event) {
    try {
        RaiseInternalError(app.state(), flags);
    } catch (...) {
        ErrorReport::Context context;
        context.window = app.mainFrame() ? static_cast<quint64>(app.mainFrame()->winId()) : 0;
        context.message = kRightButtonUpMessage;
        context.wParam = static_cast<quint32>(flags);
        const QPoint at = event.position().toPoint();
        context.lParam =
            static_cast<quint32>(at.x() & 0xFFFF) | static_cast<quint32>(at.y() & 0xFFFF) << 16;
        app.errorReport().report(std::current_exception(), context);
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

QMenu* createPopup(CKeltoView& view, int position) {
    CKeltoApp* app = CKeltoApp::instance();
    if (!app || !app->mainFrame())
        return nullptr;
    QMenu* menu = app->mainFrame()->createPopup(position);
    if (menu && position == MenuResources::ShiftPopup) {
        // The word is taken at the caret as it is now, after a Shift click moved it.
        view.commandRouted();
        nameHelpWord(*app, view, *menu);
    }
    return menu;
}

void onRightButtonReleased(CKeltoView& view, const QMouseEvent& event) {
    CKeltoApp* app = CKeltoApp::instance();
    if (!app || !app->mainFrame())
        return;
    const int flags = mouseFlags(event.buttons(), event.modifiers());
    const int position = popupFor(flags);
    if (position < 0) {
        reportUnexpectedButtons(*app, flags, event);
        return;
    }
    QMenu* menu = createPopup(view, position);
    if (!menu)
        return;
    // Loaded for one showing and released when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event.globalPosition().toPoint());
}

} // namespace ContextMenus

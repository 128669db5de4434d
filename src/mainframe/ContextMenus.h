#pragma once

#include <Qt>
#include <functional>

#include "platform/ErrorContext.h"

class CKeltoView;
class CMainFrame;
class CommandRouter;
class QMenu;
class QMouseEvent;
struct CaretStatus;
struct InternalErrorState;

// The right-click popups of a source view, chosen by the Shift and Ctrl keys held when the
// right button comes up.
namespace ContextMenus {

// What the popups act on: the frame there is at the time (none before it is made) and its
// router, the caret, the internal errors and the error report an unexpected release goes to.
struct Sources {
    std::function<CMainFrame*()> frame;
    CommandRouter& router;
    const CaretStatus& caret;
    InternalErrorState& internalErrors;
    ErrorReporter report;
};

// The flags of a mouse message, mapped from the toolkit's buttons and keys.
enum MouseFlag : int {
    kLeftButton = 1,
    kRightButton = 2,
    kShift = 4,
    kCtrl = 8,
    kMiddleButton = 16,
};
int mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The popup position for the flags once the right button's is cleared, or -1 for a
// combination no popup belongs to (another button still held).
int popupFor(int flags);

// Right button down: with Shift the caret first moves to the clicked point.
void onRightButtonPressed(CKeltoView& view, const QMouseEvent& event);
// Right button up: shows the popup for the keys held, or reports the unexpected flags as an
// internal error.
void onRightButtonReleased(const Sources& sources, CKeltoView& view, const QMouseEvent& event);

// The popup at the position as it is shown over the view; the caller owns it. The "Shift"
// popup names the word at the caret in its Help on Item entry.
QMenu* createPopup(const Sources& sources, CKeltoView& view, int position);

} // namespace ContextMenus

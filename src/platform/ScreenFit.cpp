#include "platform/ScreenFit.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace {

QMargins frameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The frame of a window that is not shown yet is not known: the window manager will frame
// it as it frames the windows it shows already.
QMargins expectedFrame(const QWidget& window) {
    if (window.isVisible())
        return frameMargins(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && other->isWindow() &&
            other->windowType() != Qt::Popup && other->windowType() != Qt::ToolTip)
            return frameMargins(*other);
    return {};
}

void activateInsideOut(QWidget& widget) {
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            activateInsideOut(*child);
    if (QLayout* layout = widget.layout())
        layout->activate();
}

// Lays out a window that is not shown yet as showing it would. A hidden window's layouts
// keep the sizes they measured first: a box widened since then does not reach the window's
// minimum and size hint until every measure is taken afresh, from the innermost layouts out.
void layOut(QWidget& window) {
    for (QWidget* child : window.findChildren<QWidget*>())
        if (!child->isWindow())
            child->updateGeometry();
    activateInsideOut(window);
}

} // namespace

void ScreenFit::fitOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = expectedFrame(window);
    const QSize room = area.size().shrunkBy(frame).expandedTo(QSize(1, 1));

    // The layout's minimum is in force once it has run; one larger than the room gives way.
    layOut(window);
    if (!window.testAttribute(Qt::WA_Resized) && !window.isVisible())
        window.adjustSize();
    const QSize minimum = window.minimumSize();
    if (minimum.width() > room.width() || minimum.height() > room.height())
        window.setMinimumSize(minimum.boundedTo(room));
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room));

    if (!window.isVisible() && !window.testAttribute(Qt::WA_Moved))
        return;
    const QRect inside = area.marginsRemoved(frame);
    QPoint at = window.geometry().topLeft();
    at.setX(qBound(inside.left(), at.x(), inside.right() + 1 - window.width()));
    at.setY(qBound(inside.top(), at.y(), inside.bottom() + 1 - window.height()));
    if (at != window.geometry().topLeft())
        window.move(at - QPoint(frame.left(), frame.top()));
}

void ScreenFit::showWholeText(QLineEdit& box) {
    const QScreen* screen = box.screen();
    if (!screen)
        return;
    const QString text = box.text();
    const QFontMetrics metrics = box.fontMetrics();
    // A box's size hint is 17 "x" wide plus what it puts around its text; the cursor takes a
    // pixel at the end.
    const int around =
        box.sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 1;
    // What the window puts beside the box, at least: the window is as wide as the widest row.
    QWidget* window = box.window();
    layOut(*window);
    const int beside = window->sizeHint().width() - box.sizeHint().width();
    const int room = screen->availableGeometry().width() - expectedFrame(*window).left() -
                     expectedFrame(*window).right() - beside;
    const int wanted = metrics.horizontalAdvance(text) + around;
    box.setMinimumWidth(qMax(0, qMin(wanted, room)));
    box.setCursorPosition(0);
    if (wanted <= room)
        return;
    box.setText(metrics.elidedText(text, Qt::ElideMiddle, room - around));
    box.setCursorPosition(0);
    box.setToolTip(text);
}

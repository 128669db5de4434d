#include "editor/ViewZoom.h"

#include <QWheelEvent>
#include <algorithm>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoView.h"
#include "editor/ViewConveniences.h"
#include "platform/ProfileKeys.h"

namespace {

int clamped(int level) {
    return std::clamp(level, ViewZoom::kSmallest, ViewZoom::kLargest);
}

void apply(CKeltoView& view, int level) {
    // The control reports only a change, so windows already at the level stay quiet.
    view.SendScintilla(QsciScintillaBase::SCI_SETZOOM, static_cast<unsigned long>(level));
}

// Ctrl with the mouse wheel: one zoom step for each notch, in every window. Fine-grained
// wheels and touch pads send parts of a notch, which add up until a whole one is reached.
class WheelZoom : public QObject {
public:
    WheelZoom(CKeltoView& view) : QObject(&view), m_view(view) {
        view.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return QObject::eventFilter(watched, event);
        m_pending += wheel->angleDelta().y();
        const int steps = m_pending / QWheelEvent::DefaultDeltasPerStep;
        m_pending -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0)
            ViewZoom::setEverywhere(m_view, ViewZoom::level(m_view) + steps);
        return true;
    }

private:
    CKeltoView& m_view;
    int m_pending = 0;
};

} // namespace

int ViewZoom::level(const CKeltoView& view) {
    return static_cast<int>(view.SendScintilla(QsciScintillaBase::SCI_GETZOOM));
}

void ViewZoom::setEverywhere(const CKeltoView& from, int wanted) {
    const int zoom = clamped(wanted);
    ViewConveniences::forEachView(from, [zoom](CKeltoView& view) { apply(view, zoom); });
    ProfileKeys::zoom.write(zoom);
}

void ViewZoom::setUp(CKeltoView& view) {
    apply(view, clamped(ProfileKeys::zoom.read()));
    new WheelZoom(view);
    // The control's own zoom keys (Ctrl with the keypad's + and -) zoom it alone; the other
    // windows follow.
    QObject::connect(&view, &QsciScintillaBase::SCN_ZOOM, &view,
                     [target = &view] { setEverywhere(*target, level(*target)); });
}

void ViewZoom::registerCommands(CKeltoView& view, CommandMap& map) {
    CKeltoView* target = &view;
    map.on(
           Cmd::ZoomIn, [target] { setEverywhere(*target, level(*target) + 1); },
           [target] { return level(*target) < kLargest; })
        .on(
            Cmd::ZoomOut, [target] { setEverywhere(*target, level(*target) - 1); },
            [target] { return level(*target) > kSmallest; })
        .on(Cmd::ZoomNormal, [target] { setEverywhere(*target, 0); });
}

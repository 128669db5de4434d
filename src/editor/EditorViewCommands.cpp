/*
 * Connects one view's key releases and menu commands to the syntax colouring. The handlers hold
 * the settings by reference and the view by pointer, so both must outlive any call to them.
 * EnterPressWatch notes Enter presses on the view, and the release handler uses that note to tell
 * the formatter whether the Enter began there.
 */
#include "editor/ViewCommands.h"

#include <QKeyEvent>
#include <utility>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoView.h"
#include "editor/ColouringSettings.h"
#include "editor/EditingCommands.h"
#include "editor/EditorProperties.h"
#include "editor/SyntaxFormatter.h"

namespace {

// Remembers whether the view itself received an Enter press since the last Enter release.
class EnterPressWatch : public QObject {
public:
    explicit EnterPressWatch(QObject* view) : QObject(view) { view->installEventFilter(this); }

    bool take() { return std::exchange(m_pressed, false); }

protected:
    // Only observes: the base class result lets the key press go on to the view.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_pressed = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_pressed = false;
};

} // namespace

void ViewCommands::registerEditorCommands(CKeltoView& view, CommandMap& map,
                                          ColouringSettings& colouring) {
    ColouringSettings& state = colouring;
    CKeltoView* target = &view;

    auto* enterPresses = new EnterPressWatch(&view);
    QObject::connect(
        &view, &CKeltoView::keyReleased, &view, [&state, target, enterPresses](int key) {
            const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
            // take() runs only for an Enter release, so releasing another key in between leaves
            // the noted press in place. An Enter pressed elsewhere but released here passes false.
            SyntaxFormatter::OnKeyReleased(state, *target, key, isEnter && enterPresses->take());
        });

    auto formatting = [&state] { return state.formattingEnabled; };
    map.on(
           Cmd::Refresh, [&state, target] { SyntaxFormatter::OnRefresh(state, *target); },
           formatting)
        .on(
            Cmd::Formatting,
            [&state, target] {
                // Flipped before the refresh, so OnRefresh() already works with the new setting.
                state.formattingEnabled = !state.formattingEnabled;
                SyntaxFormatter::OnRefresh(state, *target);
            },
            {}, formatting)
        .on(Cmd::EditorProperties,
            [&state, target] { EditorProperties::run(state, target, target->documents()); });

    EditingCommands::registerCommands(view, map);
}

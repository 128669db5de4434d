#include "editor/ViewCommands.h"

#include "app/CKeltoApp.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/SyntaxFormatter.h"
#include "mainframe/CommandIds.h"
#include "mainframe/CommandMap.h"

namespace {

// Refresh acts only while the main frame has an active child window.
void refreshView(AppState& state, CKeltoView& view) {
    if (CKeltoApp::instance()->documents().activeView() == nullptr)
        return;
    SyntaxFormatter::Refresh(state, view);
}

} // namespace

void ViewCommands::registerEditorCommands(CKeltoView& view, CommandMap& map) {
    CKeltoApp* app = CKeltoApp::instance();
    if (!app)
        return;
    AppState& state = app->state();
    CKeltoView* target = &view;

    QObject::connect(&view, &CKeltoView::keyReleased, &view, [&state, target](int key) {
        SyntaxFormatter::OnKeyReleased(state, *target, key);
    });

    map.on(
           Cmd::Refresh, [&state, target] { refreshView(state, *target); },
           [&state] { return state.formattingEnabled; })
        .on(
            Cmd::Formatting,
            [&state, target] {
                state.formattingEnabled = !state.formattingEnabled;
                refreshView(state, *target);
            },
            {}, [&state] { return state.formattingEnabled; });
}

#include "editor/ViewCommands.h"

#include "app/CKeltoApp.h"
#include "editor/CKeltoView.h"
#include "editor/EditingCommands.h"
#include "editor/EditorProperties.h"
#include "editor/SyntaxFormatter.h"
#include "mainframe/CommandIds.h"
#include "mainframe/CommandMap.h"

void ViewCommands::registerEditorCommands(CKeltoView& view, CommandMap& map) {
    CKeltoApp* app = CKeltoApp::instance();
    if (!app)
        return;
    AppState& state = app->state();
    CKeltoView* target = &view;

    QObject::connect(&view, &CKeltoView::keyReleased, &view, [&state, target](int key) {
        SyntaxFormatter::OnKeyReleased(state, *target, key);
    });

    auto formatting = [&state] { return state.formattingEnabled; };
    map.on(
           Cmd::Refresh, [&state, target] { SyntaxFormatter::OnRefresh(state, *target); },
           formatting)
        .on(
            Cmd::Formatting,
            [&state, target] {
                state.formattingEnabled = !state.formattingEnabled;
                SyntaxFormatter::OnRefresh(state, *target);
            },
            {}, formatting)
        .on(Cmd::EditorProperties, [&state, target] { EditorProperties::run(state, target); });

    EditingCommands::registerCommands(view, map);
}

/*
 * Fills a view's command map with the commands that check, assemble, build and run code, and with
 * those for build marks. An entry pairs a handler with, where needed, a test of whether the
 * command is available at that moment, so availability follows the live state and not a stored
 * flag. The handlers do no work of their own beyond switching the marks on and off; they pass the
 * captured state, document and document manager on. Those captures are references and a raw
 * pointer, so the objects have to outlive the map's entries.
 */
#include "assembler/BuildViewCommands.h"

#include "assembler/AssemblerState.h"
#include "assembler/BuildCommands.h"
#include "assembler/BuildMarks.h"
#include "assembler/CBuildWindow.h"
#include "assembler/CMakeSettingsDialog.h"
#include "assembler/ExecuteCommands.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "platform/ProfileKeys.h"

void ViewCommands::registerBuildCommands(CKeltoView& view, CommandMap& map, AssemblerState& state,
                                         DocumentManager& documents) {
    CKeltoDoc* document = view.GetDocument();

    map.on(
           Cmd::CheckSyntax,
           [&state, &documents, document] {
               BuildCommands::CheckSyntax(state, documents, *document);
           },
           [document] { return BuildCommands::canCheckSyntax(*document); })
        .on(
            Cmd::Assemble,
            [&state, &documents, document] {
                BuildCommands::Assemble(state, documents, *document);
            },
            [document] { return BuildCommands::canAssemble(*document); })
        .on(
            Cmd::Build, [&state, &documents] { BuildCommands::Build(state, documents); },
            [&state, document] { return BuildCommands::canBuild(state, *document); })
        .on(
            Cmd::Execute, [&state] { ExecuteCommands::Execute(state); },
            [&state] { return state.workspace.built != 0; })
        .on(Cmd::Dump, [] { ExecuteCommands::Dump(); })
        .on(Cmd::MakeSettings, [] { CMakeSettingsDialog::run(); })
        .on(
            Cmd::BuildWindow, [&state, &documents] { CBuildWindow::open(state, documents); },
            [&state] { return state.buildOutput.length() != 0; })
        // Debug output has nothing to show; it stays listed and unavailable.
        .on(
            Cmd::DebugOutput, [] {}, [] { return false; });

    // Taken once and captured by reference in the handlers below, so the marks object must last as
    // long as they do.
    BuildMarks& marks = BuildMarks::of(documents);
    auto haveMarks = [&marks] { return !marks.isEmpty(); };
    map.on(
           Cmd::ShowBuildMarks,
           [&marks] {
               // Flips the stored setting, then reads it again: from set, 0 is written, the second
               // test sees it off and the marks are cleared. From unset, 1 is written and the
               // marks are left alone.
               ProfileKeys::buildmarks.write(ProfileKeys::buildmarks.isSet() ? 0 : 1);
               if (!ProfileKeys::buildmarks.isSet())
                   marks.clear();
           },
           {}, [] { return ProfileKeys::buildmarks.isSet(); })
        .on(
            Cmd::ClearBuildMarks, [&marks] { marks.clear(); }, haveMarks)
        .on(
            Cmd::NextBuildMark, [&marks] { marks.goToNext(true); }, haveMarks)
        .on(
            Cmd::PreviousBuildMark, [&marks] { marks.goToNext(false); }, haveMarks);
}

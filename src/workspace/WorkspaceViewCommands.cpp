/*
 * Ties the ids of the workspace commands to their handlers, each with a condition on the open
 * workspace. New and Open go with no workspace being open, Save, Close, Add and Insert need one,
 * and Remove also needs a file in it. The handlers share one WorkspaceState and one
 * DocumentManager, which the caller owns.
 */
#include "workspace/WorkspaceViewCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoView.h"
#include "workspace/ProjectWizard.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceState.h"

void ViewCommands::registerWorkspaceCommands(CKeltoView& view, CommandMap& map,
                                             WorkspaceState& workspace, DocumentManager& manager) {
    (void)view;
    // The lambdas keep these pointers after this function has returned, so both objects must
    // outlive the command map.
    WorkspaceState* state = &workspace;
    DocumentManager* documents = &manager;
    // Both conditions read the record when called, so they follow a workspace opened or closed
    // later.
    auto noWorkspace = [state] { return !state->workspace.isOpen(); };
    auto workspaceOpen = [state] { return state->workspace.isOpen(); };
    map.on(
           Cmd::NewWorkspace,
           [state, documents] { ProjectWizard::OnNewWorkspace(*state, *documents); }, noWorkspace)
        .on(
            Cmd::OpenWorkspace,
            [state, documents] { WorkspaceFile::OnOpenWorkspace(*state, *documents); }, noWorkspace)
        .on(
            Cmd::SaveWorkspace, [state] { WorkspaceCommands::OnSaveWorkspace(*state); },
            workspaceOpen)
        .on(
            Cmd::CloseWorkspace,
            [state, documents] { WorkspaceCommands::OnCloseWorkspace(*state, *documents); },
            workspaceOpen)
        .on(
            Cmd::AddNewFile,
            [state, documents] { WorkspaceCommands::OnAddNewFile(*state, *documents); },
            workspaceOpen)
        .on(
            Cmd::InsertFiles,
            [state, documents] { WorkspaceCommands::OnInsertFiles(*state, *documents); },
            workspaceOpen)
        .on(
            Cmd::RemoveFile, [state] { WorkspaceCommands::OnRemoveFile(*state); },
            [state] { return state->workspace.isOpen() && state->workspace.count() != 0; });
}

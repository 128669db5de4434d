#pragma once

#include <QString>

#include "workspace/ProjectSource.h"

struct WorkspaceState;
class DocumentManager;

// New Workspace: makes a whole project (main source, include files, readme and workspace
// file) from the names, the folder and the options the user chooses.
namespace ProjectWizard {

// What the "Create New ..." dialog gave, completed: the folder with its separator, the main
// source name with its extension and the target name with ".COM" or ".OBJ" (once: a name
// that ends in it, in any case, keeps it as typed).
struct ProjectNames {
    QString location;
    QString source;
    QString target;
    ProjectOptions::Kind kind = ProjectOptions::Kind::Com;

    // The workspace file's bare name: the source name with its last four characters
    // replaced by ".klw" (a name shorter than that gets ".klw" added).
    QString workspaceName() const;
};

// Completes the typed names; kindIndex is the list row of the project kind.
ProjectNames completeNames(int kindIndex, const QString& location, const QString& source,
                           const QString& target);

void OnNewWorkspace(WorkspaceState& state, DocumentManager& documents);

// Makes the project; false when the user stopped it (a missing folder not to be made, an
// unsaved document kept open, or the options dialog cancelled), when a name does not fit the
// workspace, when the workspace file or a copy would replace the main source or a file that
// is not a workspace, when the folder cannot be made, or when the main source cannot be made.
// No file is written before these checks, and no window closed before the folder is there.
bool Generate(WorkspaceState& state, DocumentManager& documents, const ProjectNames& names);

} // namespace ProjectWizard

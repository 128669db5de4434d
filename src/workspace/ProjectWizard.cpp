#include "workspace/ProjectWizard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "app/AppState.h"
#include "app/DataPaths.h"
#include "app/InternalError.h"
#include "app/ProfileKeys.h"
#include "app/UserDialogs.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "workspace/CreateNewDialog.h"
#include "workspace/NewProjectDialog.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFile.h"

namespace {

struct Template {
    const char* fileName;
    bool ProjectOptions::*chosen;
};

// In the order their entries follow the main source.
const Template kTemplates[] = {
    {"keltoe.inc", &ProjectOptions::extendedInclude},
    {"keltoc.inc", &ProjectOptions::standardInclude},
    {"readme.txt", &ProjectOptions::readme},
};

// The include folder is used as stored; empty means the current folder.
QString includeFolder() {
    return ProfileKeys::incpath.read();
}

QString templatePath(const char* fileName) {
    return QDir(DataPaths::templateFolder()).filePath(fileName);
}

// The texts that go into 128-byte fields, checked before anything is made.
QString firstRefusal(const std::vector<QString>& paths) {
    for (const QString& path : paths) {
        const QString refusal = WorkspaceFile::LengthRefusal(WorkspaceCommands::recordText(path));
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

void copyTemplate(const char* fileName, const QString& destination) {
    // The copy replaces a file of that name; a failed copy goes unreported. The file in the
    // way is only removed when there is a template to put there instead, and never when it
    // is the template itself (an include folder that is the templates' own folder).
    const QFileInfo source(templatePath(fileName));
    const QFileInfo target(destination);
    if (!source.isFile() ||
        (target.exists() && target.canonicalFilePath() == source.canonicalFilePath()))
        return;
    if (target.isFile())
        QFile::remove(destination);
    QFile::copy(source.filePath(), destination);
}

} // namespace

QString ProjectWizard::ProjectNames::workspaceName() const {
    // A name too short to lose four characters gets ".klw" added: used unchanged it would
    // be the main source itself, which Save Workspace would then overwrite.
    if (source.size() < 4)
        return source + ".klw";
    return source.left(source.size() - 4) + ".klw";
}

ProjectWizard::ProjectNames ProjectWizard::completeNames(int kindIndex, const QString& location,
                                                         const QString& source,
                                                         const QString& target) {
    ProjectNames names;
    names.location = WorkspaceCommands::withTrailingSeparator(location);
    names.source = source.contains('.') ? source : source + ".asm";
    names.target = target.isEmpty() ? names.source.left(names.source.lastIndexOf('.')) : target;
    switch (kindIndex) {
    case 0:
        names.kind = ProjectOptions::Kind::Com;
        names.target += ".COM";
        break;
    case 1:
        names.kind = ProjectOptions::Kind::Exe;
        names.target += ".OBJ";
        break;
    default:
        RaiseInternalError();
    }
    return names;
}

void ProjectWizard::OnNewWorkspace(AppState& state, DocumentManager& documents) {
    CreateNewDialog dialog(CreateNewDialog::Mode::NewProject);
    if (UserDialogs::current().run(dialog) != QDialog::Accepted)
        return;
    Generate(state, documents,
             completeNames(dialog.choice(), dialog.location(), dialog.sourceName(),
                           dialog.targetName()));
}

bool ProjectWizard::Generate(AppState& state, DocumentManager& documents,
                             const ProjectNames& names) {
    const QString source = names.location + names.source;
    const QString workspaceFile = names.location + names.workspaceName();
    QString refusal = firstRefusal({source, names.location + names.target, names.workspaceName()});
    if (!refusal.isEmpty()) {
        UserDialogs::message(refusal, UserDialogs::Icon::Warning);
        return false;
    }

    // Every modified document is offered for saving first; Cancel stops the wizard before
    // anything is closed or written. The documents then close without asking again.
    if (!documents.SaveAllModified())
        return false;
    for (CKeltoDoc* document : documents.documents())
        documents.CloseDocument(*document, false);

    NewProjectDialog optionsDialog;
    optionsDialog.loadSettings();
    if (UserDialogs::current().run(optionsDialog) != QDialog::Accepted)
        return false;
    optionsDialog.saveSettings();
    const ProjectOptions options = optionsDialog.options({names.kind});

    const QString includes = includeFolder();
    std::vector<QString> copies;
    for (const Template& entry : kTemplates)
        if (options.*entry.chosen)
            copies.push_back(includes + entry.fileName);
    refusal = firstRefusal(copies);
    if (!refusal.isEmpty()) {
        UserDialogs::message(refusal, UserDialogs::Icon::Warning);
        return false;
    }

    WorkspaceRecord& record = state.workspace;
    record.marker = WorkspaceRecord::kOpenMarker;
    WorkspaceRecord::setText(record.name, {});
    WorkspaceRecord::setText(record.target,
                             WorkspaceCommands::recordText(names.location + names.target));
    WorkspaceRecord::setText(record.source, WorkspaceCommands::recordText(source));
    record.setCount(0);
    WorkspaceCommands::appendEntry(state, source);
    record.built = 0;

    ProfileKeys::lastws.write(workspaceFile);
    WorkspaceCommands::writeNewFile(source, ProjectSource::mainSource(options));

    for (const Template& entry : kTemplates) {
        if (!(options.*entry.chosen))
            continue;
        const QString copy = includes + entry.fileName;
        copyTemplate(entry.fileName, copy);
        documents.OpenDocumentFile(copy);
        WorkspaceCommands::appendEntry(state, copy);
    }
    documents.OpenDocumentFile(source);

    WorkspaceRecord::setText(record.name, WorkspaceCommands::recordText(names.workspaceName()));
    WorkspaceFile::CreateWorkspaceFile(state, workspaceFile);
    return true;
}

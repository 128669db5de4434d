#include "workspace/ProjectWizard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "editor/TextFile.h"
#include "platform/DataPaths.h"
#include "platform/InternalError.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"
#include "workspace/CreateNewDialog.h"
#include "workspace/NewProjectDialog.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceState.h"

namespace {

struct Template {
    const char* fileName;
    bool ProjectOptions::*chosen;
    // The template of a NASM project's copy, where it differs from the copy's name.
    const char* nasmTemplate = nullptr;

    const char* templateFor(ProjectOptions::Assembler assembler) const {
        return assembler == ProjectOptions::Assembler::Nasm && nasmTemplate ? nasmTemplate
                                                                            : fileName;
    }
};

// In the order their entries follow the main source. The include files hold only equates,
// which NASM reads as KELTO does.
const Template kTemplates[] = {
    {"keltoe.inc", &ProjectOptions::extendedInclude},
    {"keltoc.inc", &ProjectOptions::standardInclude},
    {"readme.txt", &ProjectOptions::readme, "readme-nasm.txt"},
};

ProjectOptions::Assembler chosenAssembler() {
    return ProfileKeys::akind.read() == ProfileKeys::kAssemblerNasm
               ? ProjectOptions::Assembler::Nasm
               : ProjectOptions::Assembler::Kelto;
}

// The include folder as Make Settings stores it; when none is set the include files and the
// readme go beside the main source, where its "include" lines find them.
QString includeFolder(const QString& location) {
    const QString stored = ProfileKeys::incpath.read();
    return stored.isEmpty() ? location : stored;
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

bool sameFile(const QString& first, const QString& second) {
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (a.exists() && b.exists())
        return a.canonicalFilePath() == b.canonicalFilePath();
    return QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath());
}

// Only a file that already holds a workspace may be taken over: Save Workspace later writes
// the record over whatever is there.
bool holdsWorkspace(const QString& path) {
    QFile file(path);
    char marker = 0;
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) &&
           file.read(&marker, 1) == 1 && std::uint8_t(marker) == WorkspaceRecord::kOpenMarker;
}

QString workspaceFileRefusal(const QString& source, const QString& workspaceFile) {
    // By name, so that a main source that does not exist yet is caught too, in any case for
    // the systems that ignore it.
    if (source.endsWith(".klw", Qt::CaseInsensitive))
        return QString("The main source \"%1\" would be the workspace file itself. Choose a "
                       "main source name that does not end in \".klw\".")
            .arg(source);
    if (QFileInfo::exists(workspaceFile) && !holdsWorkspace(workspaceFile))
        return QString("\"%1\" exists and is not a workspace file; the new workspace would "
                       "replace it. Choose another main source name or location.")
            .arg(workspaceFile);
    return {};
}

// An include file or the readme must not land on the main source (a main source named like
// a template, with the copies going beside it).
QString copyRefusal(const QString& source, const std::vector<QString>& copies) {
    for (const QString& copy : copies)
        if (sameFile(copy, source))
            return QString("The main source \"%1\" has the name of a file the wizard copies "
                           "beside it. Choose another main source name.")
                .arg(source);
    return {};
}

// The copy replaces a file of that name. It is written whole before it takes the old file's
// place, so a template that cannot be read or a copy that fails leaves the file in the way
// as it was; the templates themselves (an include folder that is the templates' own folder)
// are left alone, also where a NASM project's copy comes from another template. A failure is
// reported and gives false.
bool copyTemplate(const char* templateName, const QString& destination) {
    const QString source = templatePath(templateName);
    if (QFileInfo::exists(destination) &&
        sameFile(QFileInfo(destination).absolutePath(), DataPaths::templateFolder()))
        return true;
    const TextFile::ReadResult read = TextFile::read(source);
    QString error = read.error;
    if (error.isEmpty())
        error = TextFile::write(destination, read.bytes);
    if (error.isEmpty())
        return true;
    UserDialogs::message(
        QString("Cannot copy \"%1\" to \"%2\":\n%3").arg(source, destination, error),
        UserDialogs::Icon::Warning);
    return false;
}

// The project's folder must be there before any window closes: a missing one, with any
// missing parents, is made only when the user agrees. False leaves everything as it was.
bool folderReady(const QString& location) {
    const QFileInfo folder(QDir::cleanPath(location));
    if (folder.isDir())
        return true;
    if (folder.exists()) {
        UserDialogs::message(
            QString("\"%1\" is a file, not a folder. Choose another location.").arg(location),
            UserDialogs::Icon::Warning);
        return false;
    }
    if (UserDialogs::message(QString("The folder \"%1\" does not exist. Create it?").arg(location),
                             UserDialogs::Icon::Question,
                             UserDialogs::Buttons::YesNo) != UserDialogs::Answer::Yes)
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder.filesystemAbsoluteFilePath(), error);
    if (!error)
        return true;
    UserDialogs::message(QString("Cannot create the folder \"%1\":\n%2")
                             .arg(location, QString::fromLocal8Bit(error.message())),
                         UserDialogs::Icon::Warning);
    return false;
}

// Where the next "Create New ..." starts.
void rememberFolder(const QString& location) {
    ProfileKeys::lastloc.write(
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(location).absoluteFilePath())));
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
    QString extension;
    switch (kindIndex) {
    case 0:
        names.kind = ProjectOptions::Kind::Com;
        extension = ".COM";
        break;
    case 1:
        names.kind = ProjectOptions::Kind::Exe;
        extension = ".OBJ";
        break;
    default:
        RaiseInternalError();
    }
    // A name that already has the kind's extension keeps it as it is: DOS cannot start
    // "hello.com.COM".
    if (!names.target.endsWith(extension, Qt::CaseInsensitive))
        names.target += extension;
    return names;
}

void ProjectWizard::OnNewWorkspace(WorkspaceState& state, DocumentManager& documents) {
    // The menu offers New Workspace only with no workspace open, but the new one would replace
    // a loaded one whatever started the wizard.
    if (!WorkspaceCommands::SaveModifiedWorkspace(state))
        return;
    CreateNewDialog dialog(CreateNewDialog::Mode::NewProject);
    if (UserDialogs::current().run(dialog) != QDialog::Accepted)
        return;
    Generate(state, documents,
             completeNames(dialog.choice(), dialog.location(), dialog.sourceName(),
                           dialog.targetName()));
}

bool ProjectWizard::Generate(WorkspaceState& state, DocumentManager& documents,
                             const ProjectNames& names) {
    const QString source = names.location + names.source;
    const QString workspaceFile = names.location + names.workspaceName();
    QString refusal = firstRefusal({source, names.location + names.target, names.workspaceName()});
    if (refusal.isEmpty())
        refusal = workspaceFileRefusal(source, workspaceFile);
    if (!refusal.isEmpty()) {
        UserDialogs::message(refusal, UserDialogs::Icon::Warning);
        return false;
    }
    if (!folderReady(names.location))
        return false;

    // Every modified document is offered for saving first; Cancel stops the wizard before
    // anything is closed or written. The documents then close without asking again.
    if (!documents.SaveAllModified())
        return false;
    for (CKeltoDoc* document : documents.documents())
        documents.CloseDocument(*document, false);

    ProjectOptions base;
    base.kind = names.kind;
    base.assembler = chosenAssembler();
    NewProjectDialog optionsDialog;
    optionsDialog.loadSettings();
    optionsDialog.setAssembler(base.assembler);
    if (UserDialogs::current().run(optionsDialog) != QDialog::Accepted)
        return false;
    optionsDialog.saveSettings();
    const ProjectOptions options = optionsDialog.options(base);

    const QString includes = includeFolder(names.location);
    std::vector<QString> copies;
    for (const Template& entry : kTemplates)
        if (options.*entry.chosen)
            copies.push_back(includes + entry.fileName);
    refusal = firstRefusal(copies);
    if (refusal.isEmpty())
        refusal = copyRefusal(source, copies);
    if (!refusal.isEmpty()) {
        UserDialogs::message(refusal, UserDialogs::Icon::Warning);
        return false;
    }

    // Without its main source there is no project: the workspace is not started.
    if (!WorkspaceCommands::writeNewFile(source, ProjectSource::mainSource(options)))
        return false;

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
    rememberFolder(names.location);

    // A file that could not be made is reported and left out of the workspace.
    for (const Template& entry : kTemplates) {
        if (!(options.*entry.chosen))
            continue;
        const QString copy = includes + entry.fileName;
        if (!copyTemplate(entry.templateFor(options.assembler), copy))
            continue;
        documents.OpenDocumentFile(copy);
        WorkspaceCommands::appendEntry(state, copy);
    }
    documents.OpenDocumentFile(source);

    WorkspaceRecord::setText(record.name, WorkspaceCommands::recordText(names.workspaceName()));
    // An existing workspace file is kept as it is, and a file that cannot be written is
    // reported; either way the new workspace is only in memory, so leaving it asks first.
    const bool existed = QFileInfo::exists(workspaceFile);
    const QString error = WorkspaceFile::CreateWorkspaceFile(state, workspaceFile);
    if (!error.isEmpty())
        UserDialogs::message(
            QString("Cannot create the workspace file \"%1\":\n%2").arg(workspaceFile, error),
            UserDialogs::Icon::Warning);
    state.workspaceModified = existed || !error.isEmpty();
    return true;
}

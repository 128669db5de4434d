#include "workspace/WorkspaceCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "platform/InternalError.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"
#include "workspace/CreateNewDialog.h"
#include "workspace/ProjectSource.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceState.h"

namespace {

// Entries are only added to a workspace that was loaded or made by the wizard.
void requireLoadedWorkspace(const WorkspaceState& state) {
    if (!state.workspace.isLoaded())
        RaiseInternalError();
}

} // namespace

bool WorkspaceCommands::writeNewFile(const QString& path, const QByteArray& bytes) {
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size() &&
        file.flush())
        return true;
    const QString reason = file.errorString();
    // A file left half-written by a failed write would be taken for the user's own next time.
    if (file.isOpen()) {
        file.close();
        file.remove();
    }
    UserDialogs::message(QString("Cannot create the file \"%1\":\n%2").arg(path, reason),
                         UserDialogs::Icon::Warning);
    return false;
}

QString WorkspaceCommands::withTrailingSeparator(const QString& folder) {
    if (folder.endsWith('/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

QByteArray WorkspaceCommands::recordText(const QString& path) {
    return path.toLocal8Bit();
}

bool WorkspaceCommands::appendEntry(WorkspaceState& state, const QString& path) {
    const QString refusal = WorkspaceFile::AppendWorkspaceEntry(state, recordText(path));
    if (refusal.isEmpty())
        return true;
    UserDialogs::message(refusal, UserDialogs::Icon::Warning);
    return false;
}

bool WorkspaceCommands::OnSaveWorkspace(WorkspaceState& state) {
    // A failed write is reported and leaves the workspace marked as changed, so that closing
    // it still offers to save rather than dropping the changes without a word.
    const QString error = WorkspaceFile::SaveWorkspaceFile(state);
    if (!error.isEmpty()) {
        UserDialogs::message(QString("Cannot save the workspace file \"%1\":\n%2")
                                 .arg(WorkspaceFile::SavePath(state), error),
                             UserDialogs::Icon::Warning);
        return false;
    }
    state.workspaceModified = false;
    return true;
}

bool WorkspaceCommands::SaveModifiedWorkspace(WorkspaceState& state) {
    if (!state.workspaceModified || !state.workspace.isOpen())
        return true;
    switch (UserDialogs::message(kSaveModifiedQuestion, UserDialogs::Icon::Question,
                                 UserDialogs::Buttons::YesNoCancel)) {
    case UserDialogs::Answer::Yes:
        return OnSaveWorkspace(state);
    case UserDialogs::Answer::No:
        return true;
    default:
        return false;
    }
}

void WorkspaceCommands::OnCloseWorkspace(WorkspaceState& state, DocumentManager& documents) {
    if (!SaveModifiedWorkspace(state))
        return;
    // Saved or declined: the changes belong to this workspace and end with it.
    state.workspaceModified = false;
    WorkspaceRecord& record = state.workspace;
    record.marker = 0;
    record.built = 0;
    state.workspacePath.clear();

    const QList<CKeltoDoc*> open = documents.documents();
    if (UserDialogs::message(kCloseWindowsQuestion, UserDialogs::Icon::Question,
                             UserDialogs::Buttons::YesNo) == UserDialogs::Answer::Yes) {
        QSet<CKeltoDoc*> handled;
        for (int i = record.count(); i >= 1; --i) {
            const QByteArray entry = WorkspaceRecord::text(record.files[i]);
            for (CKeltoDoc* document : open) {
                if (handled.contains(document) || recordText(document->GetPathName()) != entry)
                    continue;
                handled.insert(document);
                // The normal close: a modified document is asked about, and Cancel keeps
                // that window open without stopping the others from closing.
                documents.CloseDocument(*document, true);
                break;
            }
        }
    }
    ProfileKeys::lastws.write(QString());
}

void WorkspaceCommands::OnAddNewFile(WorkspaceState& state, DocumentManager& documents) {
    CreateNewDialog dialog(CreateNewDialog::Mode::NewFile);
    if (UserDialogs::current().run(dialog) != QDialog::Accepted)
        return;
    const QString location = withTrailingSeparator(dialog.location());
    QString extension;
    switch (dialog.choice()) {
    case 0:
        extension = ".asm";
        break;
    case 1:
        extension = ".inc";
        break;
    default:
        RaiseInternalError();
    }
    QString name = dialog.sourceName();
    if (!name.contains('.'))
        name += extension;
    const QString path = location + name;
    // A name that cannot be kept in the workspace is refused before the file is made.
    const QString refusal = WorkspaceFile::EntryRefusal(state, recordText(path));
    if (!refusal.isEmpty()) {
        UserDialogs::message(refusal, UserDialogs::Icon::Warning);
        return;
    }
    // A new file starts with the header block and one empty line; an existing one is kept.
    if (!writeNewFile(path, ProjectSource::headerBlock() + "\r\n"))
        return;
    requireLoadedWorkspace(state);
    appendEntry(state, path);
    documents.OpenDocumentFile(path);
    state.workspaceModified = true;
}

void WorkspaceCommands::OnInsertFiles(WorkspaceState& state, DocumentManager& documents) {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::OpenMany;
    choice.filter = kInsertFilter;
    const QStringList chosen = UserDialogs::current().choose(choice);
    if (chosen.isEmpty())
        return;
    bool added = false;
    for (const QString& path : chosen) {
        requireLoadedWorkspace(state);
        // The first file that does not fit ends the command; those before it stay added.
        if (!appendEntry(state, path))
            break;
        added = true;
        documents.OpenDocumentFile(path);
    }
    if (added)
        state.workspaceModified = true;
}

void WorkspaceCommands::OnRemoveFile(WorkspaceState& state) {
    QStringList entries;
    const WorkspaceRecord& record = state.workspace;
    for (int i = 1; i <= record.count(); ++i)
        entries << QString::fromLocal8Bit(WorkspaceRecord::text(record.files[i]));
    CreateNewDialog dialog(CreateNewDialog::Mode::RemoveFile, entries);
    if (UserDialogs::current().run(dialog) != QDialog::Accepted)
        return;
    WorkspaceFile::RemoveWorkspaceEntry(state, dialog.choice() + 1);
    state.workspaceModified = true;
}

/*
 * Moves the workspace between its file and the one record in WorkspaceState, and edits the
 * record's table of entries. Opening runs in a fixed order: unsaved changes are settled, the file
 * is read and checked, and only then are its entries opened and its path remembered. workspacePath
 * is set along with the record and decides where a later save goes. The entry edits change the
 * record alone; marking it as modified and writing it out are left to the callers.
 */
#include "workspace/WorkspaceFile.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

#include "editor/DocumentManager.h"
#include "editor/TextFile.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"
#include "workspace/RecentWorkspaces.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceState.h"

namespace {

QString pathFromRecord(const QByteArray& bytes) {
    return QString::fromLocal8Bit(bytes);
}

} // namespace

bool WorkspaceFile::ReadWorkspaceFile(WorkspaceState& state, const QString& path,
                                      QString* refusal) {
    const TextFile::ReadResult file = TextFile::readStart(path, sizeof(WorkspaceRecord));
    if (file.refused && refusal)
        *refusal = file.error;
    const QByteArray& data = file.bytes;
    // A file without even its first byte carries no marker, whatever the record holds.
    if (data.isEmpty())
        return false;
    // Starting from the current record means a short file keeps the later fields: one of 386 bytes
    // ends just before files[0], so the entries and the count stay as they were.
    WorkspaceRecord copy = state.workspace;
    copy.overlay(data);
    // The count is signed, so four FF bytes read as -1 and are turned away. The upper limit keeps
    // loops that run to count() inside the 81 slots of files.
    if (copy.marker != WorkspaceRecord::kOpenMarker || copy.count() < 0 ||
        copy.count() > WorkspaceRecord::kMaxFiles)
        return false;
    state.workspace = copy;
    // Made absolute so that a later change of the current folder does not move the place SavePath
    // returns.
    state.workspacePath = QFileInfo(path).absoluteFilePath();
    return true;
}

bool WorkspaceFile::LoadWorkspaceFile(WorkspaceState& state, const QString& path) {
    QString refusal;
    if (ReadWorkspaceFile(state, path, &refusal))
        return true;
    if (refusal.isEmpty())
        UserDialogs::message(kInvalidMessage);
    else
        UserDialogs::message(
            QString("Cannot open the workspace file \"%1\":\n%2").arg(path, refusal),
            UserDialogs::Icon::Warning);
    return false;
}

void WorkspaceFile::OpenWorkspaceFiles(const WorkspaceState& state, DocumentManager& documents) {
    const WorkspaceRecord& record = state.workspace;
    for (int i = record.count(); i >= 1; --i)
        documents.OpenDocumentFile(pathFromRecord(WorkspaceRecord::text(record.files[i])));
}

QString WorkspaceFile::SavePath(const WorkspaceState& state) {
    // The record keeps only the file's bare name; the file goes back where it was read from
    // or created, not to whatever folder happens to be current.
    if (!state.workspacePath.isEmpty())
        return state.workspacePath;
    return QDir::current().absoluteFilePath(
        pathFromRecord(WorkspaceRecord::text(state.workspace.name)));
}

QString WorkspaceFile::SaveWorkspaceFile(WorkspaceState& state) {
    const QString path = SavePath(state);
    const QString error = TextFile::write(path, state.workspace.bytes());
    // A failed write leaves the recent list alone. The modified flag is not touched here;
    // OnSaveWorkspace clears it when the returned text is empty.
    if (error.isEmpty())
        RecentWorkspaces::add(path);
    return error;
}

QString WorkspaceFile::CreateWorkspaceFile(WorkspaceState& state, const QString& path) {
    // Set before the write and kept when that fails, so a later save goes to this path again.
    state.workspacePath = QFileInfo(path).absoluteFilePath();
    const QString error =
        QFileInfo::exists(path) ? QString() : TextFile::write(path, state.workspace.bytes());
    if (error.isEmpty())
        RecentWorkspaces::add(path);
    return error;
}

QString WorkspaceFile::LengthRefusal(const QByteArray& path) {
    // The size is in encoded bytes: 127 still fit, and the 128th byte of the field is kept for the
    // terminator.
    if (path.size() <= WorkspaceRecord::kMaxTextLength)
        return {};
    return QString("The path \"%1\" is longer than %2 characters and cannot be kept in the "
                   "workspace.")
        .arg(pathFromRecord(path))
        .arg(WorkspaceRecord::kMaxTextLength);
}

QString WorkspaceFile::EntryRefusal(const WorkspaceState& state, const QByteArray& path) {
    // With 80 entries the next slot would be files[81], one past the end of the array.
    if (state.workspace.count() >= WorkspaceRecord::kMaxFiles)
        return QString("The workspace already holds %1 files; \"%2\" cannot be added.")
            .arg(WorkspaceRecord::kMaxFiles)
            .arg(pathFromRecord(path));
    return LengthRefusal(path);
}

QString WorkspaceFile::AppendWorkspaceEntry(WorkspaceState& state, const QByteArray& path) {
    const QString refusal = EntryRefusal(state, path);
    if (!refusal.isEmpty())
        return refusal;
    WorkspaceRecord& record = state.workspace;
    const int count = record.count();
    // EntryRefusal has already checked the length, so the result of setText needs no test. With a
    // count of 3 the path goes into files[4] and the count becomes 4.
    WorkspaceRecord::setText(record.files[count + 1], path);
    record.setCount(count + 1);
    return {};
}

void WorkspaceFile::RemoveWorkspaceEntry(WorkspaceState& state, int index) {
    WorkspaceRecord& record = state.workspace;
    const int count = record.count();
    // Index 0 is refused as well, which keeps files[0] out of reach of a removal.
    if (index < 1 || index > count)
        return;
    // With 5 entries and index 2, entries 3 to 5 move to 2 to 4 and the count drops to 4. Slot 5
    // keeps its old text, now beyond the count.
    for (int i = index; i < count; ++i)
        std::memcpy(record.files[i], record.files[i + 1], WorkspaceRecord::kFieldSize);
    record.setCount(count - 1);
}

void WorkspaceFile::OnOpenWorkspace(WorkspaceState& state, DocumentManager& documents) {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::OpenOne;
    choice.filter = kFilter;
    choice.defaultSuffix = "klw";
    const QStringList chosen = UserDialogs::current().choose(choice);
    if (!chosen.isEmpty())
        OpenWorkspace(state, documents, chosen.first());
}

void WorkspaceFile::OpenWorkspace(WorkspaceState& state, DocumentManager& documents,
                                  const QString& path) {
    // This has to come before the load, because a save writes the record in memory, which the load
    // replaces.
    if (!WorkspaceCommands::SaveModifiedWorkspace(state))
        return;
    // After a failed load the old workspace is still in place, and changes the user declined to
    // save still count as modified.
    if (!LoadWorkspaceFile(state, path))
        return;
    // Whatever the workspace it replaced had unsaved was saved or declined just now.
    state.workspaceModified = false;
    OpenWorkspaceFiles(state, documents);
    ProfileKeys::lastws.write(path);
    RecentWorkspaces::add(path);
}

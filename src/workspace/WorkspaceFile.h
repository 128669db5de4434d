#pragma once

#include <QByteArray>
#include <QString>

struct WorkspaceState;
class DocumentManager;

// Loading, storing and editing the one workspace record.
namespace WorkspaceFile {
inline constexpr const char* kFilter = "workspace (.klw)|*.klw|All Files (*.*)|*.*||";
inline constexpr const char* kInvalidMessage = "Invalid WorkSpace File";

// Reads the file over a copy of the record (a short file replaces only its own bytes). The
// copy becomes the record only when the file has a first byte, that byte is the open marker
// and the count lies within 0 to 80; otherwise the record is left unchanged and false is
// returned. A path that names no regular file is never opened so that it could wait; refusal
// then receives why.
bool ReadWorkspaceFile(WorkspaceState& state, const QString& path, QString* refusal = nullptr);
// ReadWorkspaceFile, telling the user when the file is not a valid workspace: a path that
// names no regular file is named with the reason, anything else is kInvalidMessage.
bool LoadWorkspaceFile(WorkspaceState& state, const QString& path);
// Opens every file entry, from the last to the first, so that the first ends up active.
void OpenWorkspaceFiles(const WorkspaceState& state, DocumentManager& documents);
// The file Save Workspace writes.
QString SavePath(const WorkspaceState& state);
// Writes the whole record over the workspace file; returns the reason of a failure or "".
QString SaveWorkspaceFile(WorkspaceState& state);
// Writes the record to a new file only: an existing file is left untouched (returns "").
// Either way the workspace now belongs to path, so Save Workspace writes there.
QString CreateWorkspaceFile(WorkspaceState& state, const QString& path);
// Why path cannot be kept in a 128-byte field of the record, naming it; "" when it can.
QString LengthRefusal(const QByteArray& path);
// Why path cannot become the next entry (the table is full or the path is longer than 127
// bytes), naming the file; "" when it can.
QString EntryRefusal(const WorkspaceState& state, const QByteArray& path);
// Adds an entry; refuses (with the reason from EntryRefusal) what would not fit.
QString AppendWorkspaceEntry(WorkspaceState& state, const QByteArray& path);
// Removes entry i (1-based); later entries move down one place.
void RemoveWorkspaceEntry(WorkspaceState& state, int index);

// Open Workspace: asks for a file, reads it and opens its files.
void OnOpenWorkspace(WorkspaceState& state, DocumentManager& documents);
// Open Workspace with the file already chosen (the desktop's request names it): offers to
// save the loaded workspace's unsaved changes (Cancel stops here), then reads the file, opens
// its files and remembers it as the last workspace, or shows kInvalidMessage.
void OpenWorkspace(WorkspaceState& state, DocumentManager& documents, const QString& path);
} // namespace WorkspaceFile

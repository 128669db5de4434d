#pragma once

#include <QByteArray>
#include <QString>

struct WorkspaceState;
class DocumentManager;

// The commands of the Workspace menu, on the one workspace record.
namespace WorkspaceCommands {
inline constexpr const char* kInsertFilter =
    "Assembly (.asm)|*.asm|Include  (.inc)|*.inc|All Files (*.*)|*.*||";
inline constexpr const char* kSaveModifiedQuestion = "Save Modified Workspace";
inline constexpr const char* kCloseWindowsQuestion = "Close all Windows in Workspace?";

// Writes the workspace file; a failure is reported and leaves the workspace modified.
bool OnSaveWorkspace(WorkspaceState& state);
// The one question before unsaved workspace changes would be dropped (Close Workspace, Exit,
// Open Workspace, New Workspace): "Save Modified Workspace" with Yes, No and Cancel. True
// when the caller may go on: nothing was unsaved, Yes saved, or No. Cancel or a failed save
// gives false, and the workspace stays as it was.
bool SaveModifiedWorkspace(WorkspaceState& state);
void OnCloseWorkspace(WorkspaceState& state, DocumentManager& documents);
void OnAddNewFile(WorkspaceState& state, DocumentManager& documents);
void OnInsertFiles(WorkspaceState& state, DocumentManager& documents);
void OnRemoveFile(WorkspaceState& state);

// The folder text as typed, with a separator at its end so that a name can follow.
QString withTrailingSeparator(const QString& folder);
// Paths are kept in the record as 8-bit text in the local code page.
QByteArray recordText(const QString& path);
// Creates path with bytes only when no file of that name exists (an existing one is kept).
// A file that cannot be made is reported with its reason and gives false.
bool writeNewFile(const QString& path, const QByteArray& bytes);
// Adds path as the next entry; a refusal is shown to the user and returns false.
bool appendEntry(WorkspaceState& state, const QString& path);
} // namespace WorkspaceCommands

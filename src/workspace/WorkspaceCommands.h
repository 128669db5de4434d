#pragma once

#include <QByteArray>
#include <QString>

struct AppState;
class DocumentManager;

// The commands of the Workspace menu, on the one workspace record.
namespace WorkspaceCommands {
inline constexpr const char* kInsertFilter =
    "Assembly (.asm)|*.asm|Include  (.inc)|*.inc|All Files (*.*)|*.*||";
inline constexpr const char* kSaveModifiedQuestion = "Save Modified Workspace";
inline constexpr const char* kCloseWindowsQuestion = "Close all Windows in Workspace?";

void OnSaveWorkspace(AppState& state);
void OnCloseWorkspace(AppState& state, DocumentManager& documents);
void OnAddNewFile(AppState& state, DocumentManager& documents);
void OnInsertFiles(AppState& state, DocumentManager& documents);
void OnRemoveFile(AppState& state);

// The folder text as typed, with a separator at its end so that a name can follow.
QString withTrailingSeparator(const QString& folder);
// Paths are kept in the record as 8-bit text in the local code page.
QByteArray recordText(const QString& path);
// Creates path with bytes only when no file of that name exists; failures go unreported.
void writeNewFile(const QString& path, const QByteArray& bytes);
// Adds path as the next entry; a refusal is shown to the user and returns false.
bool appendEntry(AppState& state, const QString& path);
} // namespace WorkspaceCommands

#pragma once

#include <QString>
#include <QStringList>

struct WorkspaceState;
class DocumentManager;

// The last workspaces opened or saved, newest first, as full paths in the profile
// ("Recent Workspace List", Workspace1 to Workspace4).
namespace RecentWorkspaces {
QStringList list();
// Puts path at the front, dropping an older entry of the same path and the fifth.
void add(const QString& path);
void remove(const QString& path);
// Opens entry index as Open Workspace opens a chosen file. A file that is no longer there is
// reported and leaves the list.
void open(WorkspaceState& state, DocumentManager& documents, int index);
QString vanishedMessage(const QString& path);
} // namespace RecentWorkspaces

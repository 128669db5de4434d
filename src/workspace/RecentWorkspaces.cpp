/*
 * Stores workspace paths through one shared RecentList and reopens an entry by its position; a
 * successful open comes back to add by way of WorkspaceFile::OpenWorkspace, so open itself does
 * not reorder the list.
 */
#include "workspace/RecentWorkspaces.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ProfileKeys.h"
#include "platform/RecentList.h"
#include "platform/UserDialogs.h"
#include "workspace/WorkspaceFile.h"

namespace {

const RecentList kList(ProfileKeys::kRecentWorkspaceList, "Workspace",
                       ProfileKeys::kRecentWorkspaceCount);

} // namespace

QStringList RecentWorkspaces::list() {
    return kList.paths();
}

void RecentWorkspaces::add(const QString& path) {
    // Paths are listed as the file system names them, so one workspace is listed once.
    if (!path.isEmpty())
        kList.add(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

void RecentWorkspaces::remove(const QString& path) {
    kList.remove(path);
}

QString RecentWorkspaces::vanishedMessage(const QString& path) {
    return QString("The workspace \"%1\" no longer exists; it is removed from the recent "
                   "workspaces.")
        .arg(path);
}

void RecentWorkspaces::open(WorkspaceState& state, DocumentManager& documents, int index) {
    const QStringList paths = list();
    // The list is read afresh on each call, so an index past its present end, or any index into an
    // empty list, does nothing.
    if (index < 0 || index >= paths.size())
        return;
    const QString& path = paths[index];
    // A folder of that name fails this test too. path refers into the local list, so it stays
    // valid for the message after remove.
    if (!QFileInfo(path).isFile()) {
        remove(path);
        UserDialogs::message(vanishedMessage(path), UserDialogs::Icon::Warning);
        return;
    }
    WorkspaceFile::OpenWorkspace(state, documents, path);
}

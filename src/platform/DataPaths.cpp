/*
 * Finds the template folder by probing the disk anew on each call.
 */
#include "platform/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/ProfileKeys.h"

namespace {
constexpr auto kTemplates = "includes";
}

QString DataPaths::templateFolder() {
    return templateFolder(ProfileKeys::fullpath.read(), QCoreApplication::applicationDirPath());
}

QString DataPaths::templateFolder(const QString& installFolder, const QString& programFolder) {
    const QString inInstallFolder = QDir(installFolder).filePath(kTemplates);
    // A plain file named includes fails this test, so the search moves on to the data folder.
    if (QFileInfo(inInstallFolder).isDir())
        return inInstallFolder;
    // filePath returns an absolute name unchanged, so an absolute VKELTO_DATA_FROM_BIN would
    // override programFolder.
    const QString dataFolder = QDir(programFolder).filePath(VKELTO_DATA_FROM_BIN);
    const QString inDataFolder = QDir::cleanPath(QDir(dataFolder).filePath(kTemplates));
    if (QFileInfo(inDataFolder).isDir())
        return inDataFolder;
    return inInstallFolder;
}

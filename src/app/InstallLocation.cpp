#include "app/StartupHooks.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>

#include "app/InstallLocationDialog.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

namespace {

// A folder is the install folder when it holds the running program's own executable.
bool holdsProgram(const QString& folder) {
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QFileInfo(QDir(folder).filePath(executable)).isFile();
}

} // namespace

bool StartupHooks::CheckInstallLocation() {
    QString folder = ProfileKeys::fullpath.read();
    if (!folder.isEmpty() && holdsProgram(folder))
        return true;
    // A start from the desktop runs in the home folder: the program's own folder is then the
    // better guess.
    if (folder.isEmpty())
        folder = QDir::toNativeSeparators(holdsProgram(QDir::currentPath())
                                              ? QDir::currentPath()
                                              : QCoreApplication::applicationDirPath());
    // A wrong folder brings the dialog back with what was typed, without a message.
    for (;;) {
        InstallLocationDialog dialog(folder);
        if (UserDialogs::current().run(dialog) != QDialog::Accepted)
            return false;
        folder = dialog.folder();
        if (holdsProgram(folder)) {
            ProfileKeys::fullpath.write(folder);
            return true;
        }
    }
}

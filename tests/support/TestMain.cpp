#include "TestMain.h"

#include <QDir>
#include <QStandardPaths>

#include "app/Profile.h"
#include "app/ProfileKeys.h"

void TestSupport::prepareEnvironment() {
    static QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", QDir(home.path()).filePath("runtime").toLocal8Bit());
    QDir().mkpath(QDir(home.path()).filePath("runtime"));
    QDir(home.path()).mkpath("config");
}

void TestSupport::clearProfile() {
    Profile::RemoveProfile();
    recordInstallFolder();
}

void TestSupport::recordInstallFolder() {
    ProfileKeys::fullpath.write(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

QString TestSupport::helperPath(const QString& name) {
    return QDir(QStringLiteral(VKELTO_TEST_HELPER_DIR)).filePath(name);
}

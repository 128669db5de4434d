/*
 * Gives a test program its surroundings: environment variables that point into a temporary folder,
 * a profile with the install folder recorded, and small file helpers. The environment has to be
 * prepared before the application object exists, and the install folder recorded after it.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/Profile.h"
#include "platform/ProfileKeys.h"

void TestSupport::prepareEnvironment() {
    // Static, so the folder lasts until the program exits; the variables below keep pointing into
    // it.
    static QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
    qputenv("XDG_STATE_HOME", QDir(home.path()).filePath("state").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", QDir(home.path()).filePath("runtime").toLocal8Bit());
    QDir().mkpath(QDir(home.path()).filePath("runtime"));
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(QDir(home.path()).filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(home.path()).mkpath("config");
}

void TestSupport::clearProfile() {
    Profile::RemoveProfile();
    recordInstallFolder();
}

void TestSupport::recordInstallFolder() {
    // applicationDirPath needs a living application object.
    ProfileKeys::fullpath.write(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

QString TestSupport::helperPath(const QString& name) {
    return QDir(QStringLiteral(VKELTO_TEST_HELPER_DIR)).filePath(name);
}

QString TestSupport::programPath() {
    return QDir(QStringLiteral(VKELTO_BUILD_DIR)).filePath("vkelto");
}

QByteArray TestSupport::readFile(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestSupport::writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

void TestSupport::runDosBoxWithoutDisplay(const QString& home) {
    qputenv("HOME", home.toLocal8Bit());
    qunsetenv("DISPLAY");
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
}

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "ScriptedDialogs.h"
#include "app/CKeltoApp.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"

void TestSupport::prepareEnvironment() {
    static QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", QDir(home.path()).filePath("runtime").toLocal8Bit());
    QDir().mkpath(QDir(home.path()).filePath("runtime"));
    QFile::setPermissions(QDir(home.path()).filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

QString TestSupport::programPath() {
    return QDir(QStringLiteral(VKELTO_BUILD_DIR)).filePath("vkelto");
}

TestSupport::StartedApp::StartedApp(const QStringList& arguments)
    : m_app(std::make_unique<CKeltoApp>()) {
    m_started = m_app->InitInstance(CKeltoApp::parseCommandLine(arguments));
}

TestSupport::StartedApp::~StartedApp() {
    // Whatever the closing asks or raises now is no part of the test that ran.
    ScriptedDialogs quiet;
    try {
        for (CKeltoDoc* document : m_app->documents().documents())
            m_app->documents().CloseDocument(*document, false);
    } catch (...) {
        qWarning("an exception escaped closing the documents at the end of the test");
    }
    m_app->ExitInstance();
    m_app.reset();
}

CMainFrame& TestSupport::StartedApp::frame() {
    return *m_app->mainFrame();
}

QByteArray TestSupport::readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestSupport::writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

#pragma once

#include <QApplication>

#include "app/KeltoApplication.h"
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class CKeltoApp;
class CMainFrame;

// Every test program runs offscreen with a profile of its own in a temporary folder.
namespace TestSupport {
void prepareEnvironment();
// Removes every setting, so each test function can start from a fresh profile. The install
// folder stays recorded (as the test program's folder), so start-up asks nothing about it.
void clearProfile();
void recordInstallFolder();
QString helperPath(const QString& name);
// The file's bytes, or nothing when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the bytes as the whole file; false when that failed.
bool writeFile(const QString& path, const QByteArray& bytes);
// The program itself, for tests that start a second copy.
QString programPath();

// The application started as the program starts it, for one test function. Leaving the
// scope drops every document without asking and shuts the application down.
class StartedApp {
public:
    explicit StartedApp(const QStringList& arguments = {});
    ~StartedApp();
    StartedApp(const StartedApp&) = delete;
    StartedApp& operator=(const StartedApp&) = delete;

    bool started() const { return m_started; }
    CKeltoApp& app() { return *m_app; }
    CMainFrame& frame();

private:
    std::unique_ptr<CKeltoApp> m_app;
    bool m_started = false;
};

// Sets an environment variable (a null value unsets it) for one scope and puts the old
// value back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace TestSupport

#define VKELTO_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char** argv) {                                                              \
        TestSupport::prepareEnvironment();                                                         \
        KeltoApplication app(argc, argv);                                                          \
        TestSupport::recordInstallFolder();                                                        \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#pragma once

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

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
// DOSBox, started by the tests, keeps its configuration under home and runs with no display
// and no sound device.
void runDosBoxWithoutDisplay(const QString& home);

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

// The main function of a test that needs no more of the program than its own layer.
#define VKELTO_LAYER_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char** argv) {                                                              \
        TestSupport::prepareEnvironment();                                                         \
        QApplication app(argc, argv);                                                              \
        TestSupport::recordInstallFolder();                                                        \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

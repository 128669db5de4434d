#pragma once

#include <QApplication>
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
} // namespace TestSupport

#define VKELTO_TEST_MAIN(TestObject)                                                           \
    int main(int argc, char** argv) {                                                          \
        TestSupport::prepareEnvironment();                                                     \
        QApplication app(argc, argv);                                                          \
        TestSupport::recordInstallFolder();                                                    \
        TestObject test;                                                                       \
        return QTest::qExec(&test, argc, argv);                                                \
    }

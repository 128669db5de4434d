#pragma once

#include <memory>

#include "TestSupport.h"
#include "app/KeltoApplication.h"

class CKeltoApp;
class CMainFrame;

namespace TestSupport {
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

    // The application object of the newest StartedApp while it exists, for tests that reach
    // it from helpers that are not handed it.
    static CKeltoApp* current() { return s_current; }

private:
    std::unique_ptr<CKeltoApp> m_app;
    bool m_started = false;
    static inline CKeltoApp* s_current = nullptr;
};

// The application object of the test that runs; see StartedApp::current.
inline CKeltoApp* currentApp() {
    return StartedApp::current();
}
} // namespace TestSupport

#define VKELTO_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char** argv) {                                                              \
        TestSupport::prepareEnvironment();                                                         \
        KeltoApplication app(argc, argv);                                                          \
        TestSupport::recordInstallFolder();                                                        \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

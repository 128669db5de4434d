/*
 * Runs one application object for the length of a test and shuts it down in order: documents
 * first, then ExitInstance, then the object itself.
 */
#include "TestMain.h"

#include "ScriptedDialogs.h"
#include "app/CKeltoApp.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"

TestSupport::StartedApp::StartedApp(const QStringList& arguments)
    : m_app(std::make_unique<CKeltoApp>()) {
    // Set before InitInstance, so start-up code can already reach the object through current().
    s_current = m_app.get();
    m_started = m_app->InitInstance(CKeltoApp::parseCommandLine(arguments));
}

TestSupport::StartedApp::~StartedApp() {
    // Whatever the closing asks or raises now is no part of the test that ran.
    ScriptedDialogs quiet;
    // An exception leaving a destructor would end the whole test program.
    try {
        for (CKeltoDoc* document : m_app->documents().documents())
            m_app->documents().CloseDocument(*document, false);
    } catch (...) {
        qWarning("an exception escaped closing the documents at the end of the test");
    }
    m_app->ExitInstance();
    // A newer StartedApp may have taken the pointer over, and then it stays.
    if (s_current == m_app.get())
        s_current = nullptr;
    m_app.reset();
}

CMainFrame& TestSupport::StartedApp::frame() {
    return *m_app->mainFrame();
}

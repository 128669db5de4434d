/*
 * Sets up Qt and runs the event loop unless InitInstance() refuses; either way ExitInstance()
 * gives the exit code.
 */
#include <QApplication>

#include "app/CKeltoApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("vkelto");
    QApplication::setOrganizationName("Vandrell Software");
    QApplication::setApplicationVersion(VKELTO_VERSION_TEXT);
    CKeltoApp app;
    if (!app.InitInstance(CKeltoApp::parseCommandLine(application.arguments().mid(1))))
        return app.ExitInstance();
    application.exec();
    return app.ExitInstance();
}

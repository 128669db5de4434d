/*
 * Parses the command line first, so that a request other than Run is answered before
 * KeltoApplication is built; otherwise runs the event loop if InitInstance succeeds, with
 * ExitInstance giving the exit code either way.
 */
#include "app/CKeltoApp.h"
#include "app/CommandLine.h"
#include "app/KeltoApplication.h"

int main(int argc, char* argv[]) {
    const CommandLineParser::Result request =
        CommandLineParser::parse(CommandLineParser::arguments(argc, argv));
    if (request.action != CommandLineParser::Result::Action::Run)
        return CommandLineParser::answer(request);
    KeltoApplication application(argc, argv);
    QApplication::setApplicationName("vkelto");
    QApplication::setOrganizationName("Vandrell Software");
    QApplication::setApplicationVersion(VKELTO_VERSION_TEXT);
    CKeltoApp app;
    if (app.InitInstance(request.commandLine))
        application.exec();
    return app.ExitInstance();
}

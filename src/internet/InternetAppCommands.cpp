#include "internet/InternetViewCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "internet/AboutDialog.h"
#include "internet/ContextHelpMode.h"
#include "internet/HelpWindow.h"

void FrameCommands::registerInternetAppCommands(CommandMap& map,
                                                const std::function<QMainWindow*()>& mainWindow,
                                                const CommandRouter::ExceptionHandler& report) {
    // The manual stands in for the platform's help file: Help Topics opens its contents, F1
    // the topic of the window in use, and Shift+F1 the topic of what is clicked next.
    map.on(Cmd::About, [report] { CAboutDlg::showAbout(report); })
        .on(Cmd::HelpTopics,
            [mainWindow] { HelpWindow::showTopic(HelpWindow::kContents, mainWindow()); })
        .on(Cmd::HelpFinder,
            [mainWindow] { HelpWindow::showTopic(HelpWindow::kContents, mainWindow()); })
        .on(Cmd::Help,
            [mainWindow] { HelpWindow::showTopic(HelpWindow::topicForFocus(), mainWindow()); })
        .on(Cmd::ContextHelp, [mainWindow] { ContextHelpMode::start(mainWindow()); });
}

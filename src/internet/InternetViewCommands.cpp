/*
 * Binds the internet commands to their handlers in the command map. The link handlers build their
 * target when the command runs, not at registration, so a changed setting counts from the next use
 * on.
 */
#include "internet/InternetViewCommands.h"

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "editor/CKeltoView.h"
#include "internet/CTipDlg.h"
#include "internet/CVersionCheckDlg.h"
#include "internet/WebLinks.h"

void ViewCommands::registerInternetCommands(CKeltoView& view, CommandMap& map,
                                            const CommandRouter::ExceptionHandler& report) {
    (void)view;
    // The version check keeps its own copy of report, since it runs after this call has returned.
    map.on(Cmd::KeltoNews, [] { WebLinks::open(WebLinks::productPage()); })
        .on(Cmd::DownloadKelto, [] { WebLinks::open(WebLinks::productPage()); })
        .on(Cmd::VandrellSoftware, [] { WebLinks::open(WebLinks::homePage()); })
        .on(Cmd::Newsletter, [] { WebLinks::open(WebLinks::newsletterTarget()); })
        .on(Cmd::CheckVersion, [report] { VersionCheck::run(report); })
        .on(Cmd::TipOfTheDay, [] { CTipDlg::showTips(); });
}

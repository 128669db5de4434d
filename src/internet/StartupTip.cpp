/*
 * Shows the tips when the application's startup hook is called.
 */
#include "app/StartupHooks.h"

#include "internet/CTipDlg.h"

void StartupHooks::ShowStartupTip() {
    CTipDlg::showTips();
}

#include "app/StartupHooks.h"

void StartupHooks::ShowStartupTip() {}

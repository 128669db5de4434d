#include "app/StartupHooks.h"

bool StartupHooks::CheckInstallLocation() { return true; }

#pragma once

// Steps of start-up that belong to other subsystems.
namespace StartupHooks {
// The install location check; false ends start-up.
bool CheckInstallLocation();
// Shows the tip of the day when the profile asks for it.
void ShowStartupTip();
} // namespace StartupHooks

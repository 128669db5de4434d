#pragma once

// Steps of start-up kept apart from the application object.
namespace StartupHooks {
// The install location check; false ends start-up.
bool CheckInstallLocation();
} // namespace StartupHooks

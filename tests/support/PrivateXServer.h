#pragma once

// An X server of the test program's own, for tests that need what only a real display has
// (the X selections). It runs the Xvfb virtual server on a display number the server picks,
// so that it never clashes with another display, and stops it when the program ends. Where
// Xvfb is missing the program stays on the platform it was given.
namespace TestSupport {
// Starts the server and directs the application to it; call before the application is made.
// False when no server could be started.
bool usePrivateXServer();
} // namespace TestSupport

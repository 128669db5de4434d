#pragma once

#include <functional>

#include "commands/CommandRouter.h"

class CKeltoView;
class QMainWindow;
class CommandMap;

namespace ViewCommands {
// The web links, the version check and the tip of the day.
// A failed version check goes to report.
void registerInternetCommands(CKeltoView& view, CommandMap& map,
                              const CommandRouter::ExceptionHandler& report);
} // namespace ViewCommands
namespace FrameCommands {
// About, the manual and context help, on the application's own commands.
// mainWindow gives the main window, while there is one.
void registerInternetAppCommands(CommandMap& map, const std::function<QMainWindow*()>& mainWindow,
                                 const CommandRouter::ExceptionHandler& report);
} // namespace FrameCommands

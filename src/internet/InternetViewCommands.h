#pragma once

#include <functional>

class CKeltoView;
class QMainWindow;
class CommandMap;

namespace ViewCommands {
// The web links, the version check and the tip of the day.
void registerInternetCommands(CKeltoView& view, CommandMap& map);
} // namespace ViewCommands
namespace FrameCommands {
// About, the manual and context help, on the application's own commands.
// mainWindow gives the main window, while there is one.
void registerInternetAppCommands(CommandMap& map, std::function<QMainWindow*()> mainWindow);
} // namespace FrameCommands

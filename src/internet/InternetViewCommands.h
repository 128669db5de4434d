#pragma once

class CKeltoView;
class CommandMap;

namespace ViewCommands {
// The web links, the version check and the tip of the day.
void registerInternetCommands(CKeltoView& view, CommandMap& map);
} // namespace ViewCommands
namespace FrameCommands {
// About, the manual and context help, on the application's own commands.
void registerInternetAppCommands(CommandMap& map);
} // namespace FrameCommands

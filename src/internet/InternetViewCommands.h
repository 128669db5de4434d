#pragma once

class CKeltoView;
class CommandMap;

namespace ViewCommands {
// The web links, the version check and the tip of the day.
void registerInternetCommands(CKeltoView& view, CommandMap& map);
} // namespace ViewCommands

#pragma once

#include <QString>

struct AssemblerState;

// Execute runs the program the last clean build made; Dump starts the dump tool.
namespace ExecuteCommands {

inline constexpr const char* kStoppedMessage = "Program stopped";

// Runs the workspace record's program in its own folder, through the "Run with:" program
// when one is set, waits for its end and shows its exit status, or that the user stopped it.
void Execute(AssemblerState& state);
// Starts "tools/dump" under the current folder when it is there; nothing happens otherwise.
void Dump();

} // namespace ExecuteCommands

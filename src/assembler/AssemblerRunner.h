#pragma once

#include <QString>
#include <QStringList>

struct AssemblerCommand;
struct AssemblerState;
class QWidget;

// Starts the assembler, captures what it prints into the build output and waits for its end.
namespace AssemblerRunner {

// Results of the runner's own, never produced by the assembler.
inline constexpr int kRunFailed = 256;
inline constexpr int kCannotStart = 512;

inline constexpr const char* kNoAssemblerMessage =
    "Need path to assembler under the Make/Settings Menu";
inline constexpr const char* kCannotStartMessage = "Create process failed";
inline constexpr const char* kStoppedMessage = "Assembler stopped";

// Runs the command: KELTO's standard output is kept, NASM's standard output and error
// together, as NASM prints its messages on standard error. Returns the assembler's exit code
// (negative for a crash), or kRunFailed / kCannotStart. The main window, when there is one,
// comes to the front afterwards.
int RunAssembler(AssemblerState& state, const AssemblerCommand& command, QWidget* mainWindow);
// KELTO named by the "Make" setting "apath" on the given paths, each one argument of its own,
// then the switch string when it is not empty.
int RunAssembler(AssemblerState& state, const QStringList& paths, const QString& switches,
                 QWidget* mainWindow);

} // namespace AssemblerRunner

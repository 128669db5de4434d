#pragma once

#include <QString>
#include <QStringList>

struct AssemblerState;
class QWidget;

// Starts the assembler named by the "Make" setting "apath" on the given paths, captures its
// standard output into the build output and waits for its end.
namespace AssemblerRunner {

// Results of the runner's own, never produced by the assembler.
inline constexpr int kRunFailed = 256;
inline constexpr int kCannotStart = 512;

inline constexpr const char* kNoAssemblerMessage =
    "Need path to assembler under the Make/Settings Menu";
inline constexpr const char* kCannotStartMessage = "Create process failed";
inline constexpr const char* kStoppedMessage = "Assembler stopped";

// Each path is one argument of its own, then the switch string when it is not empty. Returns
// the assembler's exit code (negative for a crash), or kRunFailed / kCannotStart. The main
// window, when there is one, comes to the front afterwards.
int RunAssembler(AssemblerState& state, const QStringList& paths, const QString& switches,
                 QWidget* mainWindow);

} // namespace AssemblerRunner

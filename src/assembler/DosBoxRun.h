#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// DOS programs that Execute runs under DOSBox through "kelto-dosbox --run", the wrapper's
// run mode: its exit status is the program's errorlevel, and a run that did not come to the
// program's end ends with status 255 and a last line on standard error that starts with the
// wrapper's name.
namespace DosBoxRun {
inline constexpr const char* kRunOption = "--run";

// The ways the program shows itself, as kept in ProfileKeys::dosrun.
enum Mode { KeepWindow = 0, CloseWindow = 1, Capture = 2 };

// "Run with:" for the wrapper at this path.
QString runnerFor(const QString& wrapper);
// Whether the words of "Run with:" start the wrapper's run mode.
bool isRunner(const QStringList& words);
// The words of such a runner with the option of the mode after the run option.
QStringList withMode(QStringList words, int mode);
// Why the run did not come to the program's end, in the wrapper's words; "" when it did.
QString failureOf(int exitCode, const QByteArray& standardError);
// What the program wrote, as it is shown: its last lines without the final line end.
QString shownOutput(const QByteArray& standardOutput);
} // namespace DosBoxRun

#pragma once

#include <QString>
#include <QStringList>

// What a start of the program is asked to do.
struct CommandLine {
    QStringList files;        // plain file arguments: opened only when "empty" is set
    QStringList openRequests; // with --open: always opened, in the running copy
    QString workspace;        // --open-workspace FILE: opened as Open Workspace opens it
    bool isOpenRequest = false;
};

// Reads the program's arguments. It runs before the application object exists, so that
// --help, --version and a wrong option are answered on the terminal without a display.
namespace CommandLineParser {
struct Result {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    CommandLine commandLine; // for Run
    QString text;            // the help, the version or the reason for refusing
};

inline constexpr int kUsageExitCode = 2;

// The arguments without the program's own name.
Result parse(const QStringList& arguments);
// The program's arguments as the system hands them over, without the program's name.
QStringList arguments(int argc, char* argv[]);
// Prints the help, the version or the refusal; returns the exit status (0, or 2 for a
// refusal).
int answer(const Result& result);
} // namespace CommandLineParser

#include "assembler/ExecuteCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>

#include "assembler/AssemblerState.h"
#include "assembler/ChildProcessRun.h"
#include "assembler/CommandWords.h"
#include "assembler/DosBoxRun.h"
#include "platform/Platform.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

namespace {

struct Launch {
    QString program;
    QStringList arguments;
    // Run by "kelto-dosbox --run", which says on its standard error when the program did
    // not run to its end and may print the program's output.
    bool underDosBox = false;
};

// The program and its arguments: the record's program itself with one empty argument, or
// the "Run with:" words (split as a shell splits them, never run by one) followed by it. The
// record's program is taken from the current folder as an absolute path, so that it is never
// looked up on the search path and the runner never reads a name like "-x.com" as an option.
Launch launchFor(const QString& target) {
    const QString program = target.isEmpty() ? target : QDir::current().absoluteFilePath(target);
    QStringList runner = splitCommandWords(ProfileKeys::runner.read());
    if (DosBoxRun::isRunner(runner)) {
        runner = DosBoxRun::withMode(runner, ProfileKeys::dosrun.read());
        return {runner.first(), runner.mid(1) << program, true};
    }
    if (!runner.isEmpty())
        return {runner.first(), runner.mid(1) << program};
    return {program, {QString()}};
}

// The status line of a run that ended, after what the program printed when there is any.
QString outcomeText(const QString& output, const QString& status) {
    return output.isEmpty() ? status : output + "\n\n" + status;
}

// The error number a failed start stands for, as the run-time library reports it.
int startErrorOf(const QString& program) {
    QString resolved = program;
    if (!program.contains('/'))
        resolved = QStandardPaths::findExecutable(program);
    const QFileInfo file(resolved);
    if (resolved.isEmpty() || !file.exists())
        return ENOENT;
    if (file.isDir() || !file.isExecutable())
        return EACCES;
    return ENOEXEC;
}

} // namespace

void ExecuteCommands::Execute(AssemblerState& state) {
    if (state.workspace.built == 0)
        return;
    const QString target = QDir::fromNativeSeparators(
        QString::fromLocal8Bit(WorkspaceRecord::text(state.workspace.files[0])));
    // The program runs in its own folder; a name without a folder runs in the current one.
    // Our own current folder never changes, so there is nothing to restore afterwards.
    const qsizetype slash = target.lastIndexOf('/');
    const QString folder = slash >= 0 ? target.left(slash) : QDir::currentPath();
    const Launch launch = launchFor(target);

    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setWorkingDirectory(folder.isEmpty() ? QStringLiteral("/") : folder);
    if (!launch.underDosBox) {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
    }
    const ChildProcessRun::Result result =
        ChildProcessRun::run(process, (QStringList{launch.program} + launch.arguments).join(' '));
    if (result.outcome == ChildProcessRun::Outcome::FailedToStart) {
        UserDialogs::message(
            QString::asprintf("Error trying to execute... %d", startErrorOf(launch.program)));
        return;
    }
    // A program the user stopped has no status of its own worth showing: its end was ours.
    if (result.outcome == ChildProcessRun::Outcome::Stopped) {
        UserDialogs::message(kStoppedMessage);
        return;
    }
    const QString status =
        QString::asprintf("Return value 0x%x", static_cast<unsigned>(result.code));
    if (!launch.underDosBox) {
        UserDialogs::message(status);
        return;
    }
    const QString output = DosBoxRun::shownOutput(process.readAllStandardOutput());
    const QString failure = DosBoxRun::failureOf(result.code, process.readAllStandardError());
    if (!failure.isEmpty())
        UserDialogs::message(outcomeText(output, "Execution failed: " + failure),
                             UserDialogs::Icon::Warning);
    else
        UserDialogs::message(outcomeText(output, status));
}

void ExecuteCommands::Dump() {
    const QString tool =
        QDir::current().absoluteFilePath("tools/" + Platform::programFileName("dump"));
    if (QFileInfo(tool).isExecutable())
        QProcess::startDetached(tool, {});
}

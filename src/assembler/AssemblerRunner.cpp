#include "assembler/AssemblerRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "assembler/AssemblerCommand.h"
#include "assembler/AssemblerState.h"
#include "assembler/ChildProcessRun.h"
#include "assembler/DosBoxAssembler.h"
#include "platform/Platform.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

namespace {

// Keeps the first bytes of standard output; once a byte beyond the buffer arrives the output
// counts as cut and the channel is closed, which makes the process object read and drop the
// rest, so the assembler never blocks on a full pipe and memory stays flat.
class OutputCapture {
public:
    explicit OutputCapture(QProcess& process) : m_process(process) {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [this] { take(); });
    }

    void take() {
        if (m_cut)
            return;
        const qsizetype room = BuildOutput::kCapacity - m_text.size();
        const QByteArray chunk = m_process.read(room + 1);
        m_text += chunk.left(room);
        if (chunk.size() > room) {
            m_cut = true;
            m_process.closeReadChannel(QProcess::StandardOutput);
        }
    }

    QByteArray text() const { return m_text; }
    bool cut() const { return m_cut; }

private:
    QProcess& m_process;
    QByteArray m_text;
    bool m_cut = false;
};

// A name without a folder is looked for as Windows looks for a program it starts: in the
// current folder first, then along PATH. A name found in neither is left as it is, so that
// its start fails as any missing program's does.
QString programToStart(const QString& assembler) {
    if (QDir::fromNativeSeparators(assembler).contains('/'))
        return assembler;
    const QFileInfo here(QDir::current().absoluteFilePath(assembler));
    if (here.isFile() && here.isExecutable())
        return here.absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(assembler);
    return found.isEmpty() ? assembler : found;
}

void bringToFront(QWidget* frame) {
    if (!frame)
        return;
    if (frame->isMinimized())
        frame->showNormal();
    frame->raise();
    frame->activateWindow();
}

} // namespace

int AssemblerRunner::RunAssembler(AssemblerState& state, const AssemblerCommand& command,
                                  QWidget* mainWindow) {
    if (command.assembler.isEmpty()) {
        UserDialogs::message(kNoAssemblerMessage);
        return kRunFailed;
    }
    const bool nasm = command.kind == ProfileKeys::kAssemblerNasm;

    QProcess process;
    process.setProgram(programToStart(command.assembler));
    process.setArguments(command.arguments);
    // KELTO's messages are its standard output; what it prints on standard error reaches our
    // own. NASM prints its messages on standard error.
    process.setProcessChannelMode(nasm ? QProcess::MergedChannels
                                       : QProcess::ForwardedErrorChannel);
    process.setStandardInputFile(QProcess::nullDevice());
    Platform::enlargeOutputPipe(process);
    if (!nasm)
        DosBoxAssembler::prepare(process);
    OutputCapture capture(process);

    const int previousExitCode = state.buildOutput.lastExitCode;
    state.buildOutput.lastExitCode = BuildOutput::kStillRunning;
    const ChildProcessRun::Result result = ChildProcessRun::run(
        process, (QStringList{command.assembler} + command.arguments).join(' '));
    if (result.outcome == ChildProcessRun::Outcome::FailedToStart) {
        state.buildOutput.lastExitCode = previousExitCode;
        UserDialogs::message(kCannotStartMessage);
        return kCannotStart;
    }
    capture.take();
    state.buildOutput.text = capture.text();
    state.buildOutput.cut = capture.cut();
    state.buildOutput.source = command.source;
    state.buildOutput.assemblerKind = command.kind;
    bringToFront(mainWindow);

    if (result.outcome == ChildProcessRun::Outcome::Stopped) {
        state.buildOutput.lastExitCode = kRunFailed;
        UserDialogs::message(kStoppedMessage);
        return kRunFailed;
    }
    state.buildOutput.lastExitCode = result.code;
    return result.code;
}

int AssemblerRunner::RunAssembler(AssemblerState& state, const QStringList& paths,
                                  const QString& switches, QWidget* mainWindow) {
    AssemblerCommand command;
    command.assembler = ProfileKeys::apath.read();
    command.arguments = paths;
    if (!switches.isEmpty())
        command.arguments << switches;
    command.source = paths.value(0);
    return RunAssembler(state, command, mainWindow);
}

// The Build Window's reader of the assembler's output, fed through the runner's own capture:
// a real child process prints the bytes and the runner keeps exactly the first 32767 of them;
// every message line is then a piece of that output between line breaks, in order; the window
// lists exactly those lines; Go To and Error Info on any of them read only that line.
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>

#include "FuzzSupport.h"
#include "assembler/AssemblerRunner.h"
#include "assembler/AssemblerState.h"
#include "assembler/BuildMessages.h"
#include "assembler/CBuildWindow.h"
#include "platform/ProfileKeys.h"

namespace {

// The first byte sets how long the output is, up to three times what the runner keeps: the
// rest of the input repeated to that length (or as it is, when longer), so that most runs
// cross the capture limit somewhere inside a message line.
QByteArray stretched(const QByteArray& input) {
    if (input.size() < 2)
        return {};
    const QByteArray body = input.sliced(1);
    const qsizetype wanted =
        static_cast<std::uint8_t>(input[0]) * (3 * BuildOutput::kCapacity / 255);
    QByteArray output = body;
    while (output.size() < wanted)
        output += body;
    if (output.size() > wanted)
        output.truncate(std::max(wanted, body.size()));
    return output;
}

// What the runner kept of the output that a child process (the system's cat, standing in for
// the assembler) printed.
QByteArray captured(const QByteArray& output) {
    AssemblerState state;
    FuzzSupport::SilentDialogs dialogs;
    AssemblerRunner::RunAssembler(state, {FuzzSupport::writeInput(output)}, {}, nullptr);
    FUZZ_CHECK(dialogs.messages.isEmpty());
    return state.buildOutput.text;
}

void checkLines(const QByteArray& output, const BuildMessages& messages) {
    const qsizetype nul = output.indexOf('\0');
    const QByteArray text = nul < 0 ? output : output.left(nul);
    qsizetype position = 0;
    for (const QByteArray& line : messages.lines) {
        FUZZ_CHECK(line.size() > 2 && !line.contains('\r'));
        const qsizetype found = text.indexOf(line, position);
        FUZZ_CHECK(found >= position);
        position = found + line.size();
    }
}

void checkWindow(const QByteArray& output, const BuildMessages& messages) {
    AssemblerState state;
    state.buildOutput.text = output;
    state.buildOutput.lastExitCode = 1;
    FuzzSupport::SilentDialogs dialogs;
    CBuildWindow window(state);
    auto* list = window.findChild<QListWidget*>("1036");
    auto* errorInfo = window.findChild<QPushButton*>("3");
    auto* goTo = window.findChild<QPushButton*>("1");
    FUZZ_CHECK(list && errorInfo && goTo);
    FUZZ_CHECK(list->count() == messages.lines.size());
    for (int row = 0; row < list->count(); ++row) {
        list->setCurrentRow(row);
        const QByteArray& line = messages.lines[row];
        FUZZ_CHECK(errorInfo->isEnabled() == BuildMessages::isMainErrorLine(line));
        if (!errorInfo->isEnabled())
            continue;
        errorInfo->click();
        FUZZ_CHECK(!dialogs.messages.isEmpty() &&
                   dialogs.messages.last() == BuildMessages::errorInfoText(line));
    }
    if (list->count() > 0 && goTo->isEnabled()) {
        goTo->click();
        const auto target = window.goToTarget();
        FUZZ_CHECK(target &&
                   target->file == BuildMessages::parse(messages.lines.last()).location.file);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    const QString cat = QStandardPaths::findExecutable("cat");
    if (cat.isEmpty())
        std::abort();
    ProfileKeys::apath.write(cat);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray printed = stretched(FuzzSupport::bytes(data, size));
    const QByteArray output = captured(printed);
    FUZZ_CHECK(output == printed.left(BuildOutput::kCapacity));
    const BuildMessages messages = BuildMessages::read(output);
    checkLines(output, messages);
    checkWindow(output, messages);
    return 0;
}

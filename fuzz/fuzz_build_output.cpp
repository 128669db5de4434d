// The Build Window's reader of the assembler's output: every message line is a piece of the
// output between line breaks, in order; the window lists exactly those lines; Go To and Error
// Info on any of them read only that line.
#include <QListWidget>
#include <QPushButton>

#include "FuzzSupport.h"
#include "app/AppState.h"
#include "build/BuildMessages.h"
#include "build/CBuildWindow.h"

namespace {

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
    AppState state;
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
        FUZZ_CHECK(target && target->file == BuildMessages::locationOf(messages.lines.last()).file);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The runner keeps at most this much of what the assembler prints.
    const QByteArray output = FuzzSupport::bytes(data, size).left(BuildOutput::kCapacity);
    const BuildMessages messages = BuildMessages::read(output);
    checkLines(output, messages);
    checkWindow(output, messages);
    return 0;
}

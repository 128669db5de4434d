/*
 * Composes and recognises the wrapper's command line, and turns the output of a finished run into
 * text to show. The word positions are shared: the wrapper is word 0, the run option word 1 and a
 * mode option goes in at 2, so withMode needs words that isRunner has accepted.
 */
#include "assembler/DosBoxRun.h"

#include "assembler/CommandWords.h"
#include "assembler/DosBoxAssembler.h"

namespace {

constexpr int kFailureStatus = 255;
// A message box shows no more than a screenful: the end of the output tells most.
constexpr qsizetype kShownLines = 40;

QString failurePrefix() {
    return QString(DosBoxAssembler::kWrapperName) + ": ";
}

} // namespace

QString DosBoxRun::runnerFor(const QString& wrapper) {
    return quotedCommandWord(wrapper) + " " + kRunOption;
}

bool DosBoxRun::isRunner(const QStringList& words) {
    return words.size() >= 2 && DosBoxAssembler::isWrapper(words[0]) && words[1] == kRunOption;
}

QStringList DosBoxRun::withMode(QStringList words, int mode) {
    if (mode == CloseWindow)
        words.insert(2, "--close");
    else if (mode == Capture)
        words.insert(2, "--capture");
    return words;
}

QString DosBoxRun::failureOf(int exitCode, const QByteArray& standardError) {
    // A DOS program can return 255 itself, so the status alone proves nothing; the prefixed last
    // line must be there too.
    if (exitCode != kFailureStatus)
        return {};
    const QStringList lines = QString::fromLocal8Bit(standardError).split('\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines.last().startsWith(failurePrefix()))
        return {};
    return lines.last().mid(failurePrefix().size()).trimmed();
}

QString DosBoxRun::shownOutput(const QByteArray& standardOutput) {
    QStringList lines = QString::fromLocal8Bit(standardOutput).split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // With 100 lines, the first 60 give way to one "..." line.
    if (lines.size() > kShownLines)
        lines = QStringList{"..."} + lines.mid(lines.size() - kShownLines);
    return lines.join('\n');
}

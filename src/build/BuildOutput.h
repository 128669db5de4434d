#pragma once

#include <QByteArray>

// The assembler's captured standard output of the last run and its exit code.
struct BuildOutput {
    static constexpr int kCapacity = 32767;
    // Exit code reported while the assembler is still running.
    static constexpr int kStillRunning = 259;

    QByteArray text; // at most kCapacity bytes
    int lastExitCode = 0;

    int length() const { return static_cast<int>(text.size()); }
};

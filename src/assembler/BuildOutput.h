#pragma once

#include <QByteArray>
#include <QString>

// The assembler's captured standard output of the last run and its exit code.
struct BuildOutput {
    static constexpr int kCapacity = 32767;
    // Exit code reported while the assembler is still running.
    static constexpr int kStillRunning = 259;

    QByteArray text; // at most kCapacity bytes
    int lastExitCode = 0;
    // Whether the assembler printed more than was kept.
    bool cut = false;
    // The source the run assembled (for a build, the workspace's main source): the names in
    // its messages are relative to its folder.
    QString source;
    // Which assembler printed the text (ProfileKeys::kAssemblerKelto or kAssemblerNasm): the
    // messages are read as it writes them.
    int assemblerKind = 0;

    int length() const { return static_cast<int>(text.size()); }
};

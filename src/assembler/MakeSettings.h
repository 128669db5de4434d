#pragma once

#include <QString>

// The user's standing choices for the assembler, as held in the profile section "Make".
struct MakeSettings {
    int assemblerKind = 0; // ProfileKeys::kAssemblerKelto or kAssemblerNasm
    QString apath;
    QString incpath;
    int alpha = 0;
    int beep = 0;
    int listing = 0;
    int jumps = 0;
    int diag = 0;
    int optimise = 0;
    int longNames = 0; // 0 long file names, 1 short ones, anything else neither
    int include = 0;
    QString ipath;
    int boot = 0;
    int cbdrv = 0;
    QString runner;
    int dosRun = 0;   // how a program run under DOSBox shows itself (ProfileKeys::dosrun)
    QString keltoDir; // the folder of KELTO.EXE for the DOSBox wrapper

    // Every key read as the build commands read them ("long" absent counts as long names).
    static MakeSettings forBuild();
    // Every key read as the Make Settings dialog shows them ("long" absent shows "Neither").
    static MakeSettings forDialog();
    // Writes every key back, a non-empty include folder with its trailing separator.
    void write() const;
};

// The assembler's switch string, starting with "/s" when checkOnly is set (Check Syntax).
QString MakeSwitches(const MakeSettings& settings, bool checkOnly);
// The same, composed from the profile as it stands.
QString MakeSwitches(bool checkOnly);

// The include folder as it is stored: with one separator at its end.
QString withTrailingSeparator(const QString& folder);

#pragma once

#include <QString>
#include <QStringList>

struct MakeSettings;

// What a run of the assembler is for; each leaves different files behind.
enum class AssemblyPurpose {
    CheckSyntax, // writes nothing
    Assemble,    // the .COM (and the listing) beside the source
    Build,       // the workspace's target
};

// One run of the assembler: which assembler it is, the program as the settings name it, its
// arguments one by one and the source whose folder the messages' relative names start from.
struct AssemblerCommand {
    int kind = 0; // ProfileKeys::kAssemblerKelto or kAssemblerNasm
    QString assembler;
    QStringList arguments;
    QString source;

    // KELTO takes the source (for Build, then the target) and the switch string as one
    // argument when there is one; NASM takes what NasmArguments composes. Build alone uses
    // the target.
    static AssemblerCommand compose(const MakeSettings& settings, AssemblyPurpose purpose,
                                    const QString& source, const QString& target = {});
};

// The name NASM is looked for under along PATH while "Assembler" is empty.
inline constexpr const char* kNasmProgram = "nasm";

// NASM's arguments for the settings: the output format (-f obj for Build of an .OBJ target,
// -f bin otherwise), the source's folder and then the include folder of " Use Include Path: "
// each as -i with a trailing separator, the output (-o: the null device for Check Syntax,
// kept there even on errors; the .COM beside the source for Assemble; the target for Build),
// the listing (-l, beside the source) when asked for and something is written, then the
// source. The options KELTO alone knows are left out.
QStringList NasmArguments(const MakeSettings& settings, AssemblyPurpose purpose,
                          const QString& source, const QString& target = {});

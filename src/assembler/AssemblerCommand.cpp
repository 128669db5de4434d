#include "assembler/AssemblerCommand.h"

#include <QFileInfo>
#include <QProcess>

#include "assembler/BuildCommands.h"
#include "assembler/MakeSettings.h"
#include "platform/ProfileKeys.h"

AssemblerCommand AssemblerCommand::compose(const MakeSettings& settings, AssemblyPurpose purpose,
                                           const QString& source, const QString& target) {
    AssemblerCommand command;
    command.source = source;
    command.assembler = settings.apath;
    if (settings.assemblerKind == ProfileKeys::kAssemblerNasm) {
        command.kind = ProfileKeys::kAssemblerNasm;
        if (command.assembler.isEmpty())
            command.assembler = kNasmProgram;
        command.arguments = NasmArguments(settings, purpose, source, target);
        return command;
    }
    command.arguments << source;
    if (purpose == AssemblyPurpose::Build)
        command.arguments << target;
    const QString switches = MakeSwitches(settings, purpose == AssemblyPurpose::CheckSyntax);
    if (!switches.isEmpty())
        command.arguments << switches;
    return command;
}

QStringList NasmArguments(const MakeSettings& settings, AssemblyPurpose purpose,
                          const QString& source, const QString& target) {
    const bool objectFile =
        purpose == AssemblyPurpose::Build && target.endsWith(".obj", Qt::CaseInsensitive);
    QStringList arguments{"-f", objectFile ? "obj" : "bin"};
    // NASM looks for included files in its current folder and the -i folders only; a source
    // includes its neighbours by their bare names wherever the program was started.
    arguments << "-i" << withTrailingSeparator(QFileInfo(source).absolutePath());
    // An empty folder would become the root with its separator.
    if (settings.include != 0 && !settings.ipath.isEmpty())
        arguments << "-i" << withTrailingSeparator(settings.ipath);
    switch (purpose) {
    case AssemblyPurpose::CheckSyntax:
        // NASM deletes its output file after an error; the null device must survive that.
        arguments << "-o" << QProcess::nullDevice() << "--keep-all";
        break;
    case AssemblyPurpose::Assemble:
        arguments << "-o" << BuildCommands::withExtension(source, "com");
        break;
    case AssemblyPurpose::Build:
        arguments << "-o" << target;
        break;
    }
    if (settings.listing != 0 && purpose != AssemblyPurpose::CheckSyntax)
        arguments << "-l" << BuildCommands::withExtension(source, "lst");
    arguments << source;
    return arguments;
}

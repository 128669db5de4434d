#include "workspace/ProjectSource.h"

#include <QStringList>

namespace {

QByteArray joinLines(const QStringList& lines) {
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLocal8Bit() + "\r\n";
    return text;
}

// NASM's name of a processor in the CPU list (".386P" is "386"); empty for ".x86", which
// asks for no limit. Typed text is passed on for NASM to judge, as KELTO's is.
QString nasmCpu(QString cpu) {
    if (cpu.startsWith('.'))
        cpu.remove(0, 1);
    if (cpu.endsWith('P', Qt::CaseInsensitive))
        cpu.chop(1);
    return cpu.compare("x86", Qt::CaseInsensitive) == 0 ? QString() : cpu;
}

// An instruction of a NASM source in column 17, its comment in column 43 (past the longest
// instruction, which names a standard include's equate).
QString nasmLine(const QString& label, const QString& instruction, const QString& comment = {}) {
    const QString code = label.leftJustified(16) + instruction;
    return comment.isEmpty() ? code : code.leftJustified(42) + "; " + comment;
}

QByteArray nasmSource(const ProjectOptions& options) {
    const bool com = options.kind == ProjectOptions::Kind::Com;
    // The DOS services by the standard includes' names when they are there to be used.
    auto dos = [&options](const char* equate, const char* number) {
        return QString(options.standardInclude ? equate : number);
    };
    QStringList lines;
    const QString cpu = nasmCpu(options.cpu);
    if (options.lowestCpu && !cpu.isEmpty())
        lines << nasmLine({}, "cpu  " + cpu, "lowest CPU") << "";
    // Both include lines put their comment in column 27, as KELTO's do.
    if (options.standardInclude)
        lines << "%include \"keltoc.inc\"     ; include standard includes";
    if (options.extendedInclude)
        lines << "%include \"keltoe.inc\"     ; include extended includes";
    if (options.standardInclude || options.extendedInclude)
        lines << "";
    if (com)
        lines << nasmLine({}, "org  100h", "DOS loads a .com program at 100h") << "";
    else
        lines << "segment code" << nasmLine("..start:", "mov  ax, data", "DS reaches the data")
              << nasmLine({}, "mov  ds, ax");
    lines << nasmLine({}, "mov  ah, " + dos("DOS_PRINT_STRING", "09h"), "print the greeting")
          << nasmLine({}, "mov  dx, greeting") << nasmLine({}, "int  " + dos("DOS_INT", "21h"))
          << ""
          << "; Place your code here"
          << "" << nasmLine({}, "mov  ah, " + dos("DOS_EXIT", "4Ch"), "end with return code 0")
          << nasmLine({}, "mov  al, 0") << nasmLine({}, "int  " + dos("DOS_INT", "21h")) << "";
    if (!com)
        lines << "segment data";
    lines << nasmLine("greeting",
                      "db   'Hello from your new project!', " + dos("CR, LF", "13, 10") + ", '$'");
    if (!com && options.stack)
        lines << ""
              << "segment stack stack"
              << nasmLine({}, "resb " + QString::number(options.stackSize));
    return ProjectSource::headerBlock() + joinLines(lines);
}

} // namespace

QByteArray ProjectSource::headerBlock() {
    return joinLines({"; This source file was created using KELTO's Wizard software",
                      "; Vandrell Software", "; "});
}

QByteArray ProjectSource::mainSource(const ProjectOptions& options) {
    if (options.assembler == ProjectOptions::Assembler::Nasm)
        return nasmSource(options);
    const bool com = options.kind == ProjectOptions::Kind::Com;
    QStringList lines;
    // Both model lines put their comment in column 27.
    lines << (com ? ".model tiny               ; create a .com file"
                  : ".model small              ; create an .obj file");
    if (options.stack)
        lines << QString(".stack %1").arg(options.stackSize);
    if (options.lowestCpu)
        lines << options.cpu;
    lines << "";
    if (options.standardInclude)
        lines << "include keltoc.inc        ; include standard includes";
    if (options.extendedInclude)
        lines << "include keltoe.inc        ; include extended includes";
    lines << ""
          << ".code" << (com ? "            org  100h" : "            org   00h") << "";
    // An .EXE program starts at its entry label, so only a .COM program uses .start.
    if (com && options.startDirective)
        lines << "            .start";
    lines << ""
          << "; Place your code here"
          << ""
          << "                .exit"
          << ".end";
    return headerBlock() + joinLines(lines);
}

#include "workspace/ProjectSource.h"

#include <QStringList>

namespace {

QByteArray joinLines(const QStringList& lines) {
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLocal8Bit() + "\r\n";
    return text;
}

} // namespace

QByteArray ProjectSource::headerBlock() {
    return joinLines({"; This source file was created using KELTO's Wizard software",
                      "; Vandrell Software", "; "});
}

QByteArray ProjectSource::mainSource(const ProjectOptions& options) {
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

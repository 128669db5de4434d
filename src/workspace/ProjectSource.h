#pragma once

#include <QByteArray>
#include <QString>

// What a new project is made of: its kind and the choices of the "New .COM project" dialog.
struct ProjectOptions {
    enum class Kind { Com, Exe };
    // The assembler the source is written for: the one Make Settings drive.
    enum class Assembler { Kelto, Nasm };

    Kind kind = Kind::Com;
    Assembler assembler = Assembler::Kelto;
    bool startDirective = false;
    bool stack = false;
    int stackSize = 64;
    bool lowestCpu = false;
    QString cpu = ".x86";
    bool standardInclude = false;
    bool extendedInclude = false;
    bool readme = false;
};

namespace ProjectSource {
// The comment block at the top of every source file the program creates, CR LF line ends.
QByteArray headerBlock();
// The generated main source of a new project, CR LF line ends. A NASM source is a whole
// program that prints a line and ends with return code 0; the ".start" choice has no
// meaning there, nor has the stack for a .COM program.
QByteArray mainSource(const ProjectOptions& options);
} // namespace ProjectSource

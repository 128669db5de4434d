#pragma once

#include <QByteArray>
#include <QString>

// What a new project is made of: its kind and the choices of the "New .COM project" dialog.
struct ProjectOptions {
    enum class Kind { Com, Exe };

    Kind kind = Kind::Com;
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
// The generated main source of a new project, CR LF line ends.
QByteArray mainSource(const ProjectOptions& options);
} // namespace ProjectSource

#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QFile;
class QProcess;

// What differs between the systems the program runs on, in one place.
namespace Platform {
// Lets a child process hand over a lot of output in fewer, larger reads where the system
// allows its output pipe to grow.
void enlargeOutputPipe(QProcess& process);
// The file name of a program called base on this system ("dump" or "dump.exe").
QString programFileName(const QString& base);
// The file-dialog filter for choosing a program: on systems whose programs need not carry an
// extension, every file is offered as well.
QString programFilter();
// Opens path for reading only when it is a regular file, without ever waiting on it: a named
// pipe or a device is refused rather than opened. True when file is open.
bool openRegularFile(QFile& file, const QString& path);
// The drives a folder list offers after "All": "A:" to "D:" where drives have letters, each
// standing for its root folder; none elsewhere.
QStringList driveEntries();
// Whether a key held with these modifiers types its character on this system, although Ctrl
// or Alt is among them: Windows reports AltGr as Ctrl+Alt, and macOS reports Option, which
// types the second character of many keys, as Alt.
bool isTypingChord(Qt::KeyboardModifiers modifiers);
} // namespace Platform

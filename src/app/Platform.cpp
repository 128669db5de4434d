/*
 * Picks each system's behaviour at compile time, so that callers need no conditions of their own.
 */
#include "app/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

void Platform::enlargeOutputPipe(QProcess& process) {
#ifdef Q_OS_LINUX
    // Has to be set before the process starts: it runs in the child between fork and exec, when
    // standard output is already the pipe. The result of fcntl is ignored, so a refused size
    // leaves the pipe as it was.
    process.setChildProcessModifier([] {
        constexpr int kPipeBytes = 1024 * 1024;
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes);
    });
#else
    (void)process;
#endif
}

QString Platform::programFileName(const QString& base) {
#ifdef Q_OS_WIN
    return base + ".exe";
#else
    return base;
#endif
}

QString Platform::programFilter() {
#ifdef Q_OS_WIN
    return "EXE files (.exe)|*.exe|COM files (.com)|*.com||";
#else
    return "EXE files (.exe)|*.exe|COM files (.com)|*.com|All files (*)|*||";
#endif
}

bool Platform::openRegularFile(QFile& file, const QString& path) {
#ifdef Q_OS_UNIX
    // Opening a pipe for reading waits for a writer unless the open itself may not wait; the
    // file's kind is then read from the open descriptor, so it cannot change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    // The file does not own the descriptor yet, so this path closes it itself.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    // From here on the file owns the descriptor and closes it with itself.
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#else
    if (!QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
#endif
}

QStringList Platform::driveEntries() {
#ifdef Q_OS_WIN
    return {"A:", "B:", "C:", "D:"};
#else
    return {};
#endif
}

bool Platform::isTypingChord(Qt::KeyboardModifiers modifiers) {
    // Shift and the keypad flag are masked out, the rest must match exactly: on Windows
    // Ctrl+Alt+Shift still types, Ctrl alone does not.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
#if defined(Q_OS_WIN)
    return held == (Qt::ControlModifier | Qt::AltModifier);
#elif defined(Q_OS_MACOS)
    return held == Qt::AltModifier;
#else
    (void)held;
    return false;
#endif
}

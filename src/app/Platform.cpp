#include "app/Platform.h"

#include <QProcess>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

void Platform::enlargeOutputPipe(QProcess& process) {
#ifdef Q_OS_LINUX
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

#include "PrivateXServer.h"

#include <QByteArray>
#include <QStandardPaths>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif
#endif

namespace {

#if defined(Q_OS_UNIX)
pid_t serverPid = -1;

void stopServer() {
    if (serverPid <= 0)
        return;
    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);
    serverPid = -1;
}

// The display number the server writes once it accepts connections, or -1.
int readDisplayNumber(int fd) {
    QByteArray number;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        number.append(c);
    bool ok = false;
    const int display = number.toInt(&ok);
    return ok ? display : -1;
}
#endif

} // namespace

bool TestSupport::usePrivateXServer() {
#if defined(Q_OS_UNIX)
    const QByteArray server = QStandardPaths::findExecutable("Xvfb").toLocal8Bit();
    if (server.isEmpty())
        return false;
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    serverPid = fork();
    if (serverPid == 0) {
#if defined(Q_OS_LINUX)
        // A test program that dies takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
        close(channel[0]);
        const QByteArray fd = QByteArray::number(channel[1]);
        // -noreset: the server stays up between its clients, so a program started just as
        // the last one left can still connect.
        execl(server.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0",
              "1280x1024x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    const int display = serverPid > 0 ? readDisplayNumber(channel[0]) : -1;
    close(channel[0]);
    if (display < 0) {
        stopServer();
        return false;
    }
    std::atexit(stopServer);
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
#else
    return false;
#endif
}

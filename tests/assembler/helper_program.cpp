// A program for Execute to run. It writes its current folder and then each argument, one a
// line, to the file named by HELPER_PROGRAM_RECORD, and ends with HELPER_PROGRAM_EXIT. With
// HELPER_PROGRAM_GROUP it first writes its process id, process group and session, one a
// line, to that file; with HELPER_PROGRAM_HANG set it never ends by itself.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

void writeTo(const char* variable, const QByteArray& bytes) {
    const QByteArray path = qgetenv(variable);
    QFile file(QString::fromLocal8Bit(path));
    if (!path.isEmpty() && file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_UNIX
    writeTo("HELPER_PROGRAM_GROUP", QByteArray::number(getpid()) + '\n' +
                                        QByteArray::number(getpgrp()) + '\n' +
                                        QByteArray::number(getsid(0)) + '\n');
#endif
    QByteArray record = QDir::currentPath().toLocal8Bit() + '\n';
    for (int i = 1; i < argc; ++i)
        record += QByteArray(argv[i]) + '\n';
    writeTo("HELPER_PROGRAM_RECORD", record);
    while (!qgetenv("HELPER_PROGRAM_HANG").isEmpty())
        QThread::sleep(1);
    return qgetenv("HELPER_PROGRAM_EXIT").toInt();
}

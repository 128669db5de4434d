// A program for Execute to run. It writes its current folder and then each argument, one a
// line, to the file named by HELPER_PROGRAM_RECORD, and ends with HELPER_PROGRAM_EXIT.
#include <QByteArray>
#include <QDir>
#include <QFile>

int main(int argc, char** argv) {
    const QByteArray path = qgetenv("HELPER_PROGRAM_RECORD");
    if (!path.isEmpty()) {
        QFile file(QString::fromLocal8Bit(path));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QDir::currentPath().toLocal8Bit() + '\n');
            for (int i = 1; i < argc; ++i)
                file.write(QByteArray(argv[i]) + '\n');
        }
    }
    return qgetenv("HELPER_PROGRAM_EXIT").toInt();
}

// A stand-in assembler for the tests, steered by environment variables:
//   FAKEKELTO_RECORD  file that receives the current folder and then each argument, one a line
//   FAKEKELTO_OUTPUT  file whose bytes are printed on standard output
//   FAKEKELTO_FLOOD   number of bytes of 'x' printed after that, without any line break
//   FAKEKELTO_MAKE    "com", "lst" or "com,lst": files written beside the first argument, named
//                     as it with the extension in place of its last three characters
//   FAKEKELTO_LISTING text of the listing written ("listing\r\n" when unset)
//   FAKEKELTO_HANG    when set, never ends by itself; "deaf" also ignores the request to end
//   FAKEKELTO_CRASH   when set, ends through an abort signal
//   FAKEKELTO_EXIT    the exit code (0 when unset)
//   FAKEKELTO_SPAWN   number of children started first, which ignore the request to end,
//                     hold the output and never end by themselves
//   FAKEKELTO_FAMILY  file that receives the stand-in's process id and then its children's,
//                     one a line, once all of them are there
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int kComSize = 10;

QByteArray setting(const char* name) {
    return qgetenv(name);
}

void record(int argc, char** argv) {
    const QByteArray path = setting("FAKEKELTO_RECORD");
    if (path.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QDir::currentPath().toLocal8Bit() + '\n');
    for (int i = 1; i < argc; ++i)
        file.write(QByteArray(argv[i]) + '\n');
}

void print() {
    const QByteArray path = setting("FAKEKELTO_OUTPUT");
    if (!path.isEmpty()) {
        QFile file(QString::fromLocal8Bit(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        }
    }
    qint64 flood = setting("FAKEKELTO_FLOOD").toLongLong();
    const QByteArray chunk(64 * 1024, 'x');
    while (flood > 0) {
        const qint64 part = std::min<qint64>(flood, chunk.size());
        std::fwrite(chunk.constData(), 1, static_cast<size_t>(part), stdout);
        flood -= part;
    }
    std::fflush(stdout);
}

QByteArray listingText() {
    const QByteArray text = setting("FAKEKELTO_LISTING");
    return text.isEmpty() ? QByteArray("listing\r\n") : text;
}

void makeFiles(int argc, char** argv) {
    const QByteArray wanted = setting("FAKEKELTO_MAKE");
    if (wanted.isEmpty() || argc < 2)
        return;
    const QByteArray source(argv[1]);
    for (const QByteArray& extension : wanted.split(',')) {
        QFile file(QString::fromLocal8Bit(source.left(source.size() - 3) + extension));
        if (file.open(QIODevice::WriteOnly))
            file.write(extension == "com" ? QByteArray(kComSize, '\x90') : listingText());
    }
}

void spawn() {
#ifdef Q_OS_UNIX
    QByteArray family = QByteArray::number(getpid()) + '\n';
    const int children = setting("FAKEKELTO_SPAWN").toInt();
    for (int i = 0; i < children; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGTERM, SIG_IGN);
            for (;;)
                pause();
        }
        family += QByteArray::number(child) + '\n';
    }
    const QByteArray path = setting("FAKEKELTO_FAMILY");
    QFile file(QString::fromLocal8Bit(path));
    if (!path.isEmpty() && file.open(QIODevice::WriteOnly))
        file.write(family);
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (setting("FAKEKELTO_HANG") == "deaf")
        std::signal(SIGTERM, SIG_IGN);
    spawn();
    record(argc, argv);
    print();
    makeFiles(argc, argv);
    if (!setting("FAKEKELTO_CRASH").isEmpty())
        std::abort();
    while (!setting("FAKEKELTO_HANG").isEmpty())
        QThread::sleep(1);
    return setting("FAKEKELTO_EXIT").toInt();
}

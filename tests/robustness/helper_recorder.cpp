// A stand-in for the assembler and for the program Execute runs, steered by the environment:
//   RECORDER_FILE         receives each argument followed by a zero byte
//   RECORDER_OUTPUT       bytes printed on standard output
//   RECORDER_CLOSE_EARLY  when set, standard output is closed right after those bytes, and
//                         the record is written only afterwards
//   RECORDER_MAKE_COM     when set, a program file is made beside the first argument (its
//                         last three characters replaced by "com")
//   RECORDER_EXIT         the exit code (0 when unset)
#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <unistd.h>

namespace {

void record(int argc, char** argv) {
    const QByteArray path = qgetenv("RECORDER_FILE");
    QFile file(QString::fromLocal8Bit(path));
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return;
    for (int i = 1; i < argc; ++i)
        file.write(QByteArray(argv[i]) + '\0');
}

void makeProgram(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("RECORDER_MAKE_COM") || argc < 2)
        return;
    const QByteArray source(argv[1]);
    QFile file(QString::fromLocal8Bit(source.left(source.size() - 3) + "com"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(16, '\x90'));
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray output = qgetenv("RECORDER_OUTPUT");
    std::fwrite(output.constData(), 1, static_cast<size_t>(output.size()), stdout);
    std::fflush(stdout);
    if (!qEnvironmentVariableIsEmpty("RECORDER_CLOSE_EARLY")) {
        std::fclose(stdout);
        close(STDOUT_FILENO);
    }
    record(argc, argv);
    makeProgram(argc, argv);
    return qEnvironmentVariableIntValue("RECORDER_EXIT");
}

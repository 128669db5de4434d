// Plays a running copy of the program that keeps recovery files.
//   helper_app_recovery hold FOLDER    starts a session in FOLDER, writes one recovery file,
//                                      prints its path and waits until its input ends
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryJournal.h"

namespace {

int hold(const QString& folderPath) {
    RecoveryFolder folder(folderPath);
    QString refusal;
    if (!folder.startSession(&refusal)) {
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
        return 2;
    }
    RecoveryState state;
    state.header.name = "Kelto1";
    state.header.untitled = true;
    state.text = "nop\r\n";
    const QString path = folder.newFilePath();
    const QString error = RecoveryJournal::writeSnapshot(path, state);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1] == "hold")
        return hold(arguments[2]);
    std::fprintf(stderr, "usage: helper_app_recovery hold FOLDER\n");
    return 1;
}

// Plays a running copy of the program that keeps recovery files.
//   helper_app_recovery hold FOLDER    starts a session in FOLDER, writes one recovery file,
//                                      prints its path and waits until its input ends
//   helper_app_recovery type FOLDER SIZE SEED DELAY
//                                      takes over the recovery file left in FOLDER (else
//                                      starts from a text of SIZE bytes) as its document,
//                                      prints "adopted", then types into it without end,
//                                      journaled after DELAY ms; after every 64 changes it
//                                      waits for them to be on disk and prints "durable N"
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "TypingScript.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryJournal.h"
#include "recovery/RecoveryWriter.h"

namespace {

int hold(const QString& folderPath) {
    RecoveryFolder folder(folderPath);
    QString refusal;
    if (!folder.startSession(&refusal)) {
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
        return 2;
    }
    RecoveryState state;
    state.header.name = "kelto3";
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

int type(const QString& folderPath, qint64 size, quint32 seed, int delay) {
    RecoveryFolder folder(folderPath);
    QString refusal;
    if (!folder.startSession(&refusal)) {
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
        return 2;
    }
    const QStringList left = folder.takeLeftBehind();
    RecoveryState state;
    if (left.isEmpty()) {
        state.header.name = "/nowhere/typed.asm";
        state.text = sourceText(size);
        state.header.caret = size;
    } else {
        RecoveryFile::Result recovered = RecoveryFile::read(left.first());
        if (!recovered.state) {
            std::fprintf(stderr, "%s\n", qPrintable(recovered.refusal));
            return 2;
        }
        state = std::move(*recovered.state);
    }
    RecoveryWriter writer(folder.newFilePath(), state, std::chrono::milliseconds(delay));
    if (!writer.flush())
        return 2;
    for (const QString& file : left)
        QFile::remove(file);
    folder.releaseLeftBehind();
    std::printf("adopted\n");
    std::fflush(stdout);

    TypingScript script(seed, state.header.caret);
    for (quint64 count = 1;; ++count) {
        writer.noteChange(script.next(state.text));
        if (count % 64 == 0) {
            if (!writer.flush())
                return 2;
            std::printf("durable %llu\n", static_cast<unsigned long long>(count));
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1] == "hold")
        return hold(arguments[2]);
    if (arguments.size() == 6 && arguments[1] == "type")
        return type(arguments[2], arguments[3].toLongLong(), arguments[4].toUInt(),
                    arguments[5].toInt());
    std::fprintf(stderr, "usage: helper_app_recovery hold FOLDER\n"
                         "       helper_app_recovery type FOLDER SIZE SEED DELAY\n");
    return 1;
}

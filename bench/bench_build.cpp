// Costs of running the assembler: Assemble (F8) up to the "No Errors Returned" dialog with an
// assembler that ends at once (target: under 20 ms of our own time, that is beyond what
// starting that program costs anyway), and draining an assembler that prints 100 MB
// (target: at least half the throughput of the same program writing into the null device,
// with memory staying flat).
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "app/CKeltoApp.h"
#include "app/ProfileKeys.h"
#include "app/UserDialogs.h"
#include "build/AssemblerRunner.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "mainframe/CommandIds.h"
#include "mainframe/CommandRouter.h"

namespace {

constexpr int kRuns = 15;
constexpr double kOwnTimeTargetMs = 20.0;
constexpr qint64 kFloodBytes = 100LL * 1024 * 1024;
constexpr double kThroughputShare = 0.5;

// Answers every question at once and notes when the last dialog was shown.
class BenchDialogs final : public UserDialogs {
public:
    Answer ask(const Message&) override { return Answer::Ok; }
    QStringList choose(const FileChoice&) override { return {}; }
    int run(QDialog&) override {
        shownAt = clock.nsecsElapsed();
        return QDialog::Accepted;
    }
    bool setUpPrinter(QPrinter&, bool) override { return false; }
    void previewPrint(QPrinter&, const std::function<void(QPrinter*)>&) override {}

    QElapsedTimer clock;
    qint64 shownAt = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The same program started and waited for directly, with nothing read.
double directRunMs(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    return msSince(timer);
}

bool assembleToNoErrors(CKeltoApp& app, BenchDialogs& dialogs, const QString& quickProgram) {
    ProfileKeys::apath.write(quickProgram);
    std::vector<double> total;
    std::vector<double> direct;
    for (int run = 0; run < kRuns; ++run) {
        dialogs.clock.start();
        app.router().execute(Cmd::Assemble);
        total.push_back(double(dialogs.shownAt) / 1e6);
        direct.push_back(directRunMs(quickProgram, {}));
    }
    const double own = median(total) - median(direct);
    const bool ok = own < kOwnTimeTargetMs;
    std::printf("F8 to No Errors Returned   %8.3f ms total, %8.3f ms starting the program, "
                "%8.3f ms our own  %s\n",
                median(total), median(direct), own, ok ? "ok" : "over target");
    return ok;
}

bool drainFlood(CKeltoApp& app, const QString& cat, const QString& bigFile) {
    ProfileKeys::apath.write(cat);
    const double directMs = directRunMs(cat, {bigFile});
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    AssemblerRunner::RunAssembler(app.state(), {bigFile}, QString());
    const double drainMs = msSince(timer);
    const long growth = peakKilobytes() - before;
    const double mbPerSecondOurs = double(kFloodBytes) / 1048576.0 / (drainMs / 1000.0);
    const double mbPerSecondDirect = double(kFloodBytes) / 1048576.0 / (directMs / 1000.0);
    const bool ok = mbPerSecondOurs >= kThroughputShare * mbPerSecondDirect;
    std::printf("drain 100 MB               %8.1f MB/s, into the null device %8.1f MB/s, "
                "peak memory grew %ld kB, kept %d bytes  %s\n",
                mbPerSecondOurs, mbPerSecondDirect, growth, app.state().buildOutput.length(),
                ok ? "ok" : "under target");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
    QApplication application(argc, argv);
    ProfileKeys::fullpath.write(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));

    const QString quickProgram = QStandardPaths::findExecutable("true");
    const QString cat = QStandardPaths::findExecutable("cat");
    if (quickProgram.isEmpty() || cat.isEmpty()) {
        std::printf("needs the programs true and cat on the search path\n");
        return 2;
    }
    const QString source = QDir(home.path()).filePath("bench.asm");
    const QString bigFile = QDir(home.path()).filePath("flood.txt");
    {
        QFile out(source);
        out.open(QIODevice::WriteOnly);
        out.write("mov ax,bx\r\n");
        QFile flood(bigFile);
        flood.open(QIODevice::WriteOnly);
        const QByteArray chunk(1024 * 1024, 'x');
        for (qint64 written = 0; written < kFloodBytes; written += chunk.size())
            flood.write(chunk);
    }

    BenchDialogs dialogs;
    UserDialogs::install(&dialogs);
    bool ok = true;
    {
        CKeltoApp app;
        if (!app.InitInstance({})) {
            std::printf("the program did not start\n");
            return 2;
        }
        app.documents().OpenDocumentFile(source);
        ok &= assembleToNoErrors(app, dialogs, quickProgram);
        ok &= drainFlood(app, cat, bigFile);
        for (CKeltoDoc* document : app.documents().documents())
            app.documents().CloseDocument(*document, false);
        app.ExitInstance();
    }
    UserDialogs::install(nullptr);
    return ok ? 0 : 1;
}

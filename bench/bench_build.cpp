// Costs of running the assembler: Assemble (F8) from the key to the "No Errors Returned" dialog
// on the screen, through the program's own dialogs, with an assembler that ends at once
// (target: under 20 ms of our own time, beyond what starting that program costs anyway); and
// draining an assembler that prints 100 MB of message lines, against a plain reader of the
// same lines on a pipe (target: at most twice its time, with memory staying flat).
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <sys/resource.h>

#include "BenchSupport.h"
#include "app/CKeltoApp.h"
#include "assembler/AssemblerRunner.h"
#include "assembler/CNoErrorsDialog.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"

using namespace BenchSupport;

namespace {

constexpr int kRuns = 15;
constexpr double kOwnTimeTargetMs = 20.0;
constexpr qint64 kFloodBytes = 100LL * 1024 * 1024;
constexpr double kDrainRatioTarget = 2.0;

// Notes when a No Errors Returned dialog has painted, and closes it as the user would.
class NoErrorsWatch : public QObject {
public:
    NoErrorsWatch() { qApp->installEventFilter(this); }
    ~NoErrorsWatch() override { qApp->removeEventFilter(this); }

    QElapsedTimer clock;
    double shownMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && shownMs < 0) {
            if (auto* dialog = qobject_cast<CNoErrorsDialog*>(watched)) {
                shownMs = msSince(clock);
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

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

// The same program read by a plain reader on a pipe that drops what it reads.
double plainReaderMs(const QString& program, const QStringList& arguments) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    while (process.waitForReadyRead(-1))
        process.readAllStandardOutput();
    process.waitForFinished(-1);
    return msSince(timer);
}

bool assembleToNoErrors(CKeltoView& view, const QString& quickProgram) {
    ProfileKeys::apath.write(quickProgram);
    NoErrorsWatch watch;
    std::vector<double> total;
    std::vector<double> direct;
    for (int run = 0; run < kRuns; ++run) {
        // The key goes where the user's would: to the view of the active main window.
        view.window()->activateWindow();
        if (!QTest::qWaitForWindowActive(view.window()))
            return false;
        view.setFocus();
        watch.shownMs = -1;
        watch.clock.start();
        QTest::keyClick(&view, Qt::Key_F8);
        while (watch.shownMs < 0 && watch.clock.elapsed() < 10000)
            QApplication::processEvents();
        settle();
        total.push_back(watch.shownMs);
        direct.push_back(directRunMs(quickProgram, {}));
    }
    note("F8 to No Errors Returned, total", median(total), "ms");
    note("F8: starting the assembler alone", median(direct), "ms");
    return figure("F8 to No Errors Returned, our own time", median(total) - median(direct), "ms",
                  kOwnTimeTargetMs);
}

bool drainFlood(CKeltoApp& app, const QString& cat, const QString& floodFile) {
    ProfileKeys::apath.write(cat);
    const double plainMs = plainReaderMs(cat, {floodFile});
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    AssemblerRunner::RunAssembler(app.state(), {floodFile}, QString(), app.mainFrame());
    const double drainMs = msSince(timer);
    note("drain 100 MB of messages, plain reader", plainMs, "ms");
    note("drain 100 MB of messages, the runner", drainMs, "ms");
    note("drain: peak memory growth", double(peakKilobytes() - before) / 1024.0, "MB");
    return figure("drain 100 MB, runner over plain reader", drainMs / plainMs, "ratio",
                  kDrainRatioTarget);
}

// Message lines as the assembler prints them: main lines, continuation lines and notes.
bool writeFlood(const QString& path) {
    const QByteArray lines = "HELLO.ASM(12): Error: 21h  Symbol not defined\r\n"
                             "  MOV AX,TABLE\r\n"
                             "SUB\\PRINT.INC(347): Error: 0Ah  Operand size mismatch\r\n"
                             "HELLO.ASM(1024): Warning: 5Ch  Short jump possible\r\n";
    const QByteArray block = lines.repeated(1024 * 1024 / lines.size());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write("\r\n") < 0)
        return false;
    for (qint64 written = 0; written < kFloodBytes; written += block.size())
        if (out.write(block) < 0)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    BenchHome home;
    QApplication application(argc, argv);
    ProfileKeys::fullpath.write(QCoreApplication::applicationDirPath());

    const QString quickProgram = QStandardPaths::findExecutable("true");
    const QString cat = QStandardPaths::findExecutable("cat");
    if (quickProgram.isEmpty() || cat.isEmpty()) {
        std::printf("needs the programs true and cat on the search path\n");
        return 2;
    }
    const QString source = home.filePath("bench.asm");
    const QString floodFile = home.filePath("flood.txt");
    if (!writeFile(source, "mov ax,bx\r\n") || !writeFlood(floodFile))
        return 2;

    bool ok = true;
    CKeltoApp app;
    if (!app.InitInstance({}))
        return 2;
    CKeltoDoc* document = app.documents().OpenDocumentFile(source);
    if (!document)
        return 2;
    // Accelerators reach only the active window.
    app.mainFrame()->activateWindow();
    if (!QTest::qWaitForWindowActive(app.mainFrame()))
        return 2;
    document->view()->setFocus();
    ok &= assembleToNoErrors(*document->view(), quickProgram);
    ok &= drainFlood(app, cat, floodFile);
    app.documents().CloseAllDocuments();
    app.ExitInstance();
    return ok ? 0 : 1;
}

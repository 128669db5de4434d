#include "assembler/ChildProcessRun.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Platform.h"

namespace {

constexpr int kElapsedRefreshMs = 200;
constexpr int kMinimumWidth = 360;
constexpr quint32 kCrashBit = 0x80000000u;
// How often a stopped run looks whether the programs it started have gone.
constexpr int kGroupWatchMs = 20;

} // namespace

CRunningDialog::CRunningDialog(const QString& description, QWidget* parent)
    : QDialog(parent), m_elapsed(new QLabel(this)) {
    setObjectName(kObjectName);
    setWindowTitle(QStringLiteral("Running"));
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(kMinimumWidth);
    auto* layout = new QVBoxLayout(this);
    auto* what = new QLabel(description, this);
    what->setObjectName("description");
    what->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(what);
    m_elapsed->setObjectName("elapsed");
    layout->addWidget(m_elapsed);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* stop = buttons->addButton(QStringLiteral("Stop"), QDialogButtonBox::RejectRole);
    stop->setObjectName("stop");
    // Enter typed just after starting a run must not end it; Escape, the window's cancel,
    // still does.
    stop->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRunningDialog::reject);
    layout->addWidget(buttons);
    showElapsed(0);
}

void CRunningDialog::showElapsed(qint64 milliseconds) {
    m_elapsed->setText(QString("%1 s").arg(static_cast<double>(milliseconds) / 1000.0, 0, 'f', 1));
}

void CRunningDialog::reject() {
    emit stopRequested();
}

ChildProcessRun::Result ChildProcessRun::run(QProcess& process, const QString& description) {
    Result result;
    // The program leads a group of its own, so that Stop reaches whatever it starts in turn.
    Platform::startAsGroupLeader(process);
    process.start();
    if (!process.waitForStarted())
        return result;
    const qint64 leader = process.processId();

    CRunningDialog dialog(description, QApplication::activeWindow());
    QEventLoop loop;
    bool stopped = false;
    bool killed = false;
    QTimer killTimer;
    killTimer.setSingleShot(true);
    // After Stop, what the program started may outlive it: the run ends once the whole group
    // has gone, or is killed at the end of the grace.
    QTimer groupWatch;
    groupWatch.setInterval(kGroupWatchMs);
    const auto endWhenDone = [&] {
        if (process.state() != QProcess::NotRunning)
            return;
        if (stopped && !killed && Platform::groupRemains(leader)) {
            groupWatch.start();
            return;
        }
        loop.quit();
    };
    QObject::connect(&process, &QProcess::finished, &loop, endWhenDone);
    QObject::connect(&groupWatch, &QTimer::timeout, &loop, endWhenDone);
    QObject::connect(&killTimer, &QTimer::timeout, &loop, [&] {
        killed = true;
        Platform::stopGroup(process, leader, true);
        endWhenDone();
    });
    QObject::connect(&dialog, &CRunningDialog::stopRequested, &loop, [&] {
        if (stopped)
            return;
        stopped = true;
        Platform::stopGroup(process, leader, false);
        killTimer.start(kStopGraceMs);
    });

    QElapsedTimer clock;
    clock.start();
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, &dialog,
                     [&] { dialog.showElapsed(clock.elapsed()); });
    refresh.start(kElapsedRefreshMs);

    if (process.state() != QProcess::NotRunning) {
        dialog.show();
        loop.exec();
    }
    dialog.hide();

    if (stopped)
        result.outcome = Outcome::Stopped;
    else if (process.exitStatus() == QProcess::CrashExit)
        result.outcome = Outcome::Crashed;
    else
        result.outcome = Outcome::Exited;
    result.code = result.outcome == Outcome::Exited
                      ? process.exitCode()
                      : static_cast<int>(kCrashBit | static_cast<quint32>(process.exitCode()));
    return result;
}

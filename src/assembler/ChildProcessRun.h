#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProcess;

// The modal window shown while a started program runs: what runs, the time it has taken and
// a "Stop" button. Closing the window asks to stop too; it closes by itself when the program
// has ended.
class CRunningDialog : public QDialog {
    Q_OBJECT
public:
    explicit CRunningDialog(const QString& description, QWidget* parent = nullptr);

    void showElapsed(qint64 milliseconds);

    static constexpr const char* kObjectName = "running";

signals:
    void stopRequested();

public slots:
    void reject() override;

private:
    QLabel* m_elapsed;
};

// Starts a prepared process and waits for its end without blocking the event loop: the
// windows stay painted, while the running window keeps the user from starting anything else.
// The process leads a group of its own; Stop asks the whole group to end and kills what is
// left of it after the grace, so nothing the program started outlives a stopped run.
class ChildProcessRun {
public:
    enum class Outcome { Exited, Crashed, Stopped, FailedToStart };
    struct Result {
        Outcome outcome = Outcome::FailedToStart;
        // The exit code, or for a crash the signal with the top bit set (a negative number).
        int code = 0;
    };

    // How long a stopped program and what it started get to end before they are killed.
    static constexpr int kStopGraceMs = 2000;

    static Result run(QProcess& process, const QString& description);
};

#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "TestMain.h"
#include "platform/ProfileKeys.h"

// What the build tests share: the stand-in assembler and its steering, and a watcher that
// acts on the running window once it is shown.
namespace BuildTestSupport {

inline constexpr const char* kSteering[] = {
    "FAKEKELTO_RECORD", "FAKEKELTO_OUTPUT", "FAKEKELTO_FLOOD", "FAKEKELTO_MAKE",
    "FAKEKELTO_HANG",   "FAKEKELTO_CRASH",  "FAKEKELTO_EXIT",  "FAKEKELTO_SPAWN",
    "FAKEKELTO_FAMILY", "FAKEKELTO_LISTING"};

inline void resetAssembler() {
    for (const char* name : kSteering)
        qunsetenv(name);
}

inline void useFakeAssembler() {
    ProfileKeys::apath.write(TestSupport::helperPath("helper_fakekelto"));
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines the stand-in wrote to its record: its current folder, then its arguments.
inline QStringList recorded(const QString& path) {
    QStringList lines = QString::fromLocal8Bit(readFile(path)).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The assembler prints the bytes in a file it is pointed to.
inline void assemblerPrints(const QString& folder, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath("assembler-output");
    writeFile(path, bytes);
    qputenv("FAKEKELTO_OUTPUT", path.toLocal8Bit());
}

inline QWidget* runningWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("running") && widget->isVisible())
            return widget;
    return nullptr;
}

// Calls action once with the running window as soon as it is shown and ready() holds.
class RunningWindowWatcher : public QObject {
public:
    explicit RunningWindowWatcher(
        std::function<void(QWidget&)> action, std::function<bool()> ready = [] { return true; })
        : m_action(std::move(action)), m_ready(std::move(ready)) {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget* window = runningWindow();
            if (window && m_ready()) {
                m_poll.stop();
                seen = true;
                m_action(*window);
            }
        });
        m_poll.start(5);
    }

    bool seen = false;

private:
    std::function<void(QWidget&)> m_action;
    std::function<bool()> m_ready;
    QTimer m_poll;
};

inline void pressStop(QWidget& window) {
    window.findChild<QPushButton*>("stop")->click();
}

} // namespace BuildTestSupport

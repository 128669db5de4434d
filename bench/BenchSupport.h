#pragma once

// What the benchmark programs share: a profile of their own, generated sources, watching for a
// widget's paint, the median of timed runs and one printed line per figure, naming the
// platform it came from and whether it is over its target.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "ProcessStatus.h"

namespace BenchSupport {

// A temporary folder that also holds the profile and the recovery files, so that the user's
// settings and state are neither read nor changed. Made before the application object, which
// reads the configuration folder.
class BenchHome {
public:
    BenchHome() {
        qputenv("XDG_CONFIG_HOME", QDir(m_dir.path()).filePath("config").toLocal8Bit());
        qputenv("XDG_STATE_HOME", QDir(m_dir.path()).filePath("state").toLocal8Bit());
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Sees the first paint of one widget after it was armed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) : m_widget(widget) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    void arm() { m_painted = false; }
    bool painted() const { return m_painted; }

    // Processes events until the widget has painted; false when it did not within 10 s.
    bool waitForPaint() {
        QElapsedTimer limit;
        limit.start();
        while (!m_painted && limit.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents);
        return m_painted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == m_widget) {
            // The paint itself runs after this filter: count it as done once it returns.
            QMetaObject::invokeMethod(
                this, [this] { m_painted = true; }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_widget;
    bool m_painted = false;
};

// Lets the repaints that are due happen, without waiting for one that may never come.
inline void settle() {
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents(QEventLoop::AllEvents);
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// What Geany 1.38 took for a key at the end of a 5 MB line on the reference machine: the target
// of that key where Geany cannot run beside us.
constexpr double kGeanyLongLineMs = 540;

// "xcb" on an X server, "offscreen" without one.
inline QByteArray platform() {
    return QGuiApplication::platformName().toLatin1();
}

// One figure with its target (a value at or below the target is within it); false when over.
// A line over its target ends with "over target", which bench/run.sh looks for.
inline bool figure(const QByteArray& name, double value, const char* unit, double target) {
    const bool ok = value >= 0 && value <= target;
    std::printf("%-46s %10.2f %-5s (target <= %g %s) [%s]%s\n", name.constData(), value, unit,
                target, unit, platform().constData(), ok ? "" : "  ** over target **");
    std::fflush(stdout);
    return ok;
}

// A figure that has no target of its own.
inline void note(const QByteArray& name, double value, const char* unit) {
    std::printf("%-46s %10.2f %-5s [%s]\n", name.constData(), value, unit, platform().constData());
    std::fflush(stdout);
}

inline const QByteArray kSourceLines[] = {
    "start:  MOV     AX,[BX+SI]      ; load the first word of the table\r\n",
    "        mov     cx , 128        ; lower case, runs of separators\r\n",
    "        DB      \"MOV AX,BX\",0   ; a string is left alone\r\n",
    "\tINT\t21h\r\n",
};

// Source lines of about the given size; with oneLine the lines are joined by blanks into one
// line without a line break.
inline QByteArray source(qsizetype bytes, bool oneLine = false) {
    QByteArray text;
    text.reserve(bytes + 128);
    for (size_t i = 0; text.size() < bytes; ++i) {
        const QByteArray& line = kSourceLines[i % std::size(kSourceLines)];
        text += oneLine ? line.chopped(2) + ' ' : line;
    }
    return text;
}

// The long lines typed at: the source lines joined ("code"), one data directive with a list of
// numbers ("db", "db 1,2,3,..."), and one instruction whose comment runs to the line's end
// ("comment", "mov ax, bx ; comment ..."). The last two are one colour each over megabytes.
inline const char* const kLongLineKinds[] = {"code", "db", "comment"};

inline QByteArray longLine(const QByteArray& kind, qsizetype bytes) {
    if (kind == "code")
        return source(bytes, true);
    QByteArray text;
    text.reserve(bytes + 32);
    if (kind == "db") {
        text += "db 1";
        for (int number = 2; text.size() < bytes; ++number)
            text += ',' + QByteArray::number(number);
    } else {
        while (text.size() < bytes)
            text += "mov ax, bx ; comment ";
    }
    return text;
}

// Writes a source of about the given size a megabyte at a time, so that the benchmark itself
// never holds a large text that would count in the program's peak memory.
inline bool writeSource(const QString& path, qsizetype bytes) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block = source(1024 * 1024);
    for (qsizetype written = 0; written < bytes; written += block.size())
        if (out.write(block.left(bytes - written)) < 0)
            return false;
    return true;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

} // namespace BenchSupport

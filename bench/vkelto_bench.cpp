// Start-up, open, memory and key-press figures of the program, one line per figure, against
// the targets of a two-core machine. Run through bench/run.sh.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/CKeltoApp.h"
#include "app/ProfileKeys.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"

namespace {

constexpr int kKeyPresses = 25;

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

long residentKilobytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

QByteArray generatedSource(qsizetype bytes) {
    const QByteArray lines[] = {
        "start:  mov     ax, [bx+si+1234h]       ; load the first word of the table\r\n",
        "        add     cx, 128                 ; next block\r\n",
        "        db      \"KELTO\", 0Dh, 0Ah, '$'\r\n",
        "\tint\t21h\r\n",
        "\r\n",
    };
    QByteArray text;
    text.reserve(bytes + 128);
    for (size_t i = 0; text.size() < bytes; ++i)
        text += lines[i % std::size(lines)];
    return text;
}

void figure(const char* name, double value, const char* unit, double target) {
    std::printf("%-34s %10.2f %-3s (target < %g %s)%s\n", name, value, unit, target, unit,
                value < target ? "" : "  ** over target **");
    std::fflush(stdout);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time from a key press at the end of the text to the repaint that shows it.
double keyAtEnd(CKeltoView* view) {
    PaintWatch watch(view->viewport());
    view->setFocus();
    view->SetSel(-1, -1);
    view->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    watch.waitForPaint();
    std::vector<double> keys;
    QElapsedTimer timer;
    for (int i = 0; i < kKeyPresses; ++i) {
        watch.arm();
        timer.restart();
        QTest::keyClick(view, Qt::Key_X);
        watch.waitForPaint();
        keys.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(keys);
}

// Opens the file and waits for the first paint of its view; returns the milliseconds taken.
double openAndPaint(CKeltoApp& app, const QString& path, CKeltoView*& view) {
    QElapsedTimer timer;
    timer.start();
    CKeltoDoc* document = app.documents().OpenDocumentFile(path);
    if (!document)
        return -1;
    view = document->view();
    PaintWatch watch(view->viewport());
    watch.waitForPaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    // A profile of its own, so that the user's settings are neither read nor changed.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
    QApplication application(argc, argv);
    ProfileKeys::fullpath.write(QCoreApplication::applicationDirPath());

    CKeltoApp app;
    if (!app.InitInstance({}))
        return 1;
    {
        PaintWatch watch(app.mainFrame());
        if (!watch.waitForPaint())
            return 1;
    }
    figure("start-up to first paint", double(sinceStart.nsecsElapsed()) / 1e6, "ms", 200);

    const struct {
        const char* label;
        qsizetype bytes;
        double openTarget;
    } files[] = {{"1 MB", 1LL << 20, 1000}, {"45 MB", 45LL << 20, 1000}};
    for (const auto& file : files) {
        const QString path = QDir(home.path()).filePath(QString("%1.asm").arg(file.bytes));
        {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(generatedSource(file.bytes)) < 0)
                return 1;
        }
        CKeltoView* view = nullptr;
        const double openMs = openAndPaint(app, path, view);
        if (!view)
            return 1;
        figure(QString("open and first paint, %1").arg(file.label).toLatin1().constData(), openMs,
               "ms", file.openTarget);
        if (file.bytes > (1LL << 20)) {
            const double megabytes = double(residentKilobytes()) / 1024.0;
            figure("resident memory after 45 MB", megabytes, "MB",
                   4.0 * double(file.bytes) / (1 << 20));
        }
        figure(QString("key to repaint at end of %1").arg(file.label).toLatin1().constData(),
               keyAtEnd(view), "ms", 2);
    }
    // With a screen reader attached every change is also reported to it.
    QAccessible::setActive(true);
    figure("same, with accessibility on", keyAtEnd(app.documents().activeView()), "ms", 2);
    QAccessible::setActive(false);

    // What keeps keys fast: the editor's accessible is the plain one, and insertions and
    // deletions are not reported.
    CKeltoView* view = app.documents().activeView();
    // The control's own accessible offers the text, and counts characters to do so.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    std::printf("%-34s %s\n", "editor accessible",
                accessible && accessible->textInterface() == nullptr ? "plain, without text"
                                                                     : "control's own, with text");
    std::printf("%-34s 0x%lx\n", "modification event mask",
                view->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK));
    for (CKeltoDoc* document : app.documents().documents())
        document->SetModifiedFlag(false);
    app.documents().CloseAllDocuments();
    return app.ExitInstance();
}

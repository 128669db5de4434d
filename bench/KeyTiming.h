#pragma once
// Key-to-repaint timing in a source view, shared by the benchmarks that type into one.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "BenchSupport.h"
#include "editor/CKeltoView.h"

namespace BenchSupport {

// The median time from a key typed at the end of the view's text to the repaint that shows
// it, over the given number of keys; the caret goes to the end and is shown first.
inline double keyAtTheEnd(CKeltoView* view, int keys) {
    PaintWatch watch(view->viewport());
    view->setFocus();
    const long before = view->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    view->SetSel(-1, -1);
    view->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    // A caret already at the end repaints nothing to wait for.
    if (view->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) != before)
        watch.waitForPaint();
    else
        settle();
    std::vector<double> times;
    QElapsedTimer timer;
    for (int key = 0; key < keys; ++key) {
        watch.arm();
        timer.start();
        QTest::keyClick(view, Qt::Key_X);
        watch.waitForPaint();
        times.push_back(msSince(timer));
    }
    return median(times);
}

// Notes how long each key sent to the view every few milliseconds waited before the view had
// it: how the interface answers while work goes on.
class KeyProbe : public QObject {
public:
    static constexpr int kIntervalMs = 5;

    explicit KeyProbe(CKeltoView& view) : m_view(view) {
        m_view.installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, &KeyProbe::send);
    }

    void start() {
        m_worstMs = 0;
        m_keys = 0;
        m_timer.start(kIntervalMs);
    }
    // A key still on its way is awaited, so that its wait is not counted in the next pass.
    void stop() {
        m_timer.stop();
        while (m_pending)
            QApplication::processEvents();
    }
    double worstMs() const { return m_worstMs; }
    int keys() const { return m_keys; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_view && event->type() == QEvent::KeyPress && m_pending) {
            m_pending = false;
            m_worstMs = std::max(m_worstMs, msSince(m_sent));
            ++m_keys;
        }
        return false;
    }

private:
    void send() {
        if (m_pending)
            return;
        m_pending = true;
        m_sent.start();
        QApplication::postEvent(&m_view,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
    }

    CKeltoView& m_view;
    QTimer m_timer;
    QElapsedTimer m_sent;
    bool m_pending = false;
    double m_worstMs = 0;
    int m_keys = 0;
};

} // namespace BenchSupport

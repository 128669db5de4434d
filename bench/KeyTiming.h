#pragma once
// Key-to-repaint timing in a source view, shared by the benchmarks that type into one.
#include <QTest>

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

} // namespace BenchSupport

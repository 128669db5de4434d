#include "editor/LineNumberMargin.h"

#include <algorithm>

#include "editor/CKeltoView.h"

LineNumberMargin::LineNumberMargin(CKeltoView& view, bool shown)
    : QObject(&view), m_view(view), m_shown(shown) {
    setObjectName("lineNumberMargin");
    m_view.SendScintilla(QsciScintillaBase::SCI_SETMARGINTYPEN, kMargin,
                         static_cast<long>(QsciScintillaBase::SC_MARGIN_NUMBER));
    // The numbers' colours are the palette's, given with the editor's other colours.
    measure(true);
    connect(&m_view, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { measure(false); });
    connect(&m_view, &QsciScintillaBase::SCN_ZOOM, this, [this] { measure(true); });
}

LineNumberMargin* LineNumberMargin::attach(CKeltoView& view, bool shown) {
    if (LineNumberMargin* existing = of(view)) {
        existing->setShown(shown);
        return existing;
    }
    return new LineNumberMargin(view, shown);
}

LineNumberMargin* LineNumberMargin::of(const CKeltoView& view) {
    return view.findChild<LineNumberMargin*>(QString(), Qt::FindDirectChildrenOnly);
}

void LineNumberMargin::setShown(bool shown) {
    m_shown = shown;
    measure(true);
}

int LineNumberMargin::width() const {
    return static_cast<int>(m_view.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, kMargin));
}

void LineNumberMargin::measure(bool always) {
    const int lines = m_view.GetLineCount();
    int digits = 1;
    for (int rest = lines; rest >= 10; rest /= 10)
        ++digits;
    if (!always && digits == m_digits)
        return;
    m_digits = digits;
    long pixels = 0;
    // Scintilla's own one-pixel gap before the text, which would leave the numbers touching it.
    long gap = 1;
    if (m_shown) {
        // One digit more than the last line needs, as room on the left of the numbers; half a
        // digit of gap keeps the text off them on the right.
        const QByteArray sample(digits + 1, '9');
        pixels = m_view.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                      QsciScintillaBase::STYLE_LINENUMBER, sample.constData());
        gap = std::max(1L, pixels / (digits + 1) / 2);
    }
    m_view.SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, kMargin, pixels);
    m_view.SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0UL, gap);
}

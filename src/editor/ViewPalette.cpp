#include "editor/ViewPalette.h"

#include <QColor>
#include <QEvent>
#include <QPalette>
#include <Qsci/qsciscintillabase.h>

namespace ViewPalette {

long colorRef(const QColor& color) {
    return static_cast<long>(color.red() | color.green() << 8 | color.blue() << 16);
}

namespace {

constexpr int kMarginCount = 5;

// A colour part of the way from the paper to the text: on a light or a dark desktop alike it
// stands out from the paper by the same share of the text's contrast.
QColor towardsText(const QColor& paper, const QColor& text, double share) {
    auto mix = [share](int from, int to) { return from + static_cast<int>((to - from) * share); };
    return QColor(mix(paper.red(), text.red()), mix(paper.green(), text.green()),
                  mix(paper.blue(), text.blue()));
}

void setStyleColours(QsciScintillaBase& view, int style, const QColor& text, const QColor& paper) {
    view.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, static_cast<unsigned long>(style),
                       colorRef(text));
    view.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, static_cast<unsigned long>(style),
                       colorRef(paper));
}

// Re-applies the colours when the view's palette changes, including a change of the
// application's palette while the program runs.
class PaletteFollower : public QObject {
public:
    explicit PaletteFollower(QsciScintillaBase& view) : QObject(&view), m_view(view) {
        view.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_view && (event->type() == QEvent::PaletteChange ||
                                   event->type() == QEvent::ApplicationPaletteChange))
            apply(m_view, m_view.palette());
        return false;
    }

private:
    QsciScintillaBase& m_view;
};

} // namespace

void apply(QsciScintillaBase& view, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor paper = palette.color(QPalette::Active, QPalette::Base);
    // The text has no lexer: it is drawn in style 0, which a "clear all" makes equal to the
    // default style.
    setStyleColours(view, QsciScintillaBase::STYLE_DEFAULT, text, paper);
    setStyleColours(view, 0, text, paper);
    const QColor marginText = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor margin = palette.color(QPalette::Active, QPalette::Window);
    setStyleColours(view, QsciScintillaBase::STYLE_LINENUMBER, marginText, margin);
    for (int number = 0; number < kMarginCount; ++number)
        view.SendScintilla(QsciScintillaBase::SCI_SETMARGINBACKN,
                           static_cast<unsigned long>(number), colorRef(margin));
    view.SendScintilla(QsciScintillaBase::SCI_SETFOLDMARGINCOLOUR, 1UL, colorRef(margin));
    view.SendScintilla(QsciScintillaBase::SCI_SETFOLDMARGINHICOLOUR, 1UL, colorRef(margin));
    view.SendScintilla(QsciScintillaBase::SCI_SETSELFORE, 1UL,
                       colorRef(palette.color(QPalette::Active, QPalette::HighlightedText)));
    view.SendScintilla(QsciScintillaBase::SCI_SETSELBACK, 1UL,
                       colorRef(palette.color(QPalette::Active, QPalette::Highlight)));
    view.SendScintilla(QsciScintillaBase::SCI_SETCARETFORE, colorRef(text));
    view.SendScintilla(QsciScintillaBase::SCI_SETCARETLINEBACK,
                       colorRef(towardsText(paper, text, 0.08)));
    view.SendScintilla(QsciScintillaBase::SCI_SETEDGECOLOUR,
                       colorRef(towardsText(paper, text, 0.3)));
}

void follow(QsciScintillaBase& view) {
    new PaletteFollower(view);
    apply(view, view.palette());
}

PrintColours::PrintColours(QsciScintillaBase& view) : m_view(view) {
    QPalette paper;
    paper.setColor(QPalette::Text, Qt::black);
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    paper.setColor(QPalette::Window, Qt::white);
    apply(view, paper);
}

PrintColours::~PrintColours() {
    apply(m_view, m_view.palette());
}

} // namespace ViewPalette

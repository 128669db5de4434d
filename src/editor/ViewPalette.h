#pragma once

#include <QObject>

class QColor;
class QPalette;
class QsciScintillaBase;

// The editor's own colours taken from a palette: paper and default text, selection, caret,
// the caret's line, the margin line and the margins with their line numbers. Keyword colours are
// not touched: a keyword coloured like the default text carries no colour of its own and so follows
// the palette's text colour.
namespace ViewPalette {

void apply(QsciScintillaBase& view, const QPalette& palette);

// A colour as the editing control takes it (0x00BBGGRR).
long colorRef(const QColor& color);

// Keeps the view in its palette's colours, now and whenever the palette changes.
void follow(QsciScintillaBase& view);

// Black text on white paper while printing, whatever the screen's palette; the view's
// palette colours come back when the guard ends.
class PrintColours {
public:
    explicit PrintColours(QsciScintillaBase& view);
    ~PrintColours();
    PrintColours(const PrintColours&) = delete;
    PrintColours& operator=(const PrintColours&) = delete;

private:
    QsciScintillaBase& m_view;
};

} // namespace ViewPalette

#pragma once

#include <QObject>

class CKeltoView;

// Margin 0 of a source view, numbering its lines in the editor's font. Its width follows the
// number of digits of the last line and the zoomed font; it is measured again only when the
// line count gains or loses a digit or the zoom changes, which keeps keys in large texts cheap.
class LineNumberMargin : public QObject {
    Q_OBJECT
public:
    static constexpr int kMargin = 0;

    static LineNumberMargin* attach(CKeltoView& view, bool shown);
    static LineNumberMargin* of(const CKeltoView& view);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // The margin's width in pixels, 0 while hidden.
    int width() const;

private:
    LineNumberMargin(CKeltoView& view, bool shown);
    void measure(bool always);

    CKeltoView& m_view;
    bool m_shown;
    int m_digits = 0;
};

#pragma once

#include <QPixmap>
#include <QProxyStyle>
#include <array>

class QAbstractScrollArea;

// The style of an editing window's scroll bars: the application's own, with the groove behind
// the slider drawn once and kept as a picture. The groove spans the whole bar, and filling it
// again on every scroll (a gradient, which the raster engine spreads over worker threads) cost
// more than the rest of the bar.
class ScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Gives the window's scroll bars the style where the application's style paints its groove
    // the same wherever the slider is (Fusion); elsewhere they keep the application's style.
    static void install(QAbstractScrollArea& area);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

private:
    explicit ScrollBarStyle(QStyle* base);

    // What the groove's picture was drawn for, one for each orientation.
    struct Groove {
        QSize size;
        qreal ratio = 0;
        int state = 0;
        int direction = 0;
        qint64 palette = 0;
        QPixmap picture;
    };
    mutable std::array<Groove, 2> m_grooves;
};

#include "editor/ScrollBarStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>

ScrollBarStyle::ScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

void ScrollBarStyle::install(QAbstractScrollArea& area) {
    // A style sheet draws the bars itself, and other styles may paint the groove around the
    // slider or animate it.
    // The application's style may be a proxy over the one that paints.
    const QStyle* painting = QApplication::style();
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(painting))
        painting = proxy->baseStyle();
    const QString name = painting->name();
    if (name != QLatin1String("fusion") || !qApp->styleSheet().isEmpty())
        return;
    QStyle* base = QStyleFactory::create(name);
    if (!base)
        return;
    auto* style = new ScrollBarStyle(base);
    if (style->styleHint(SH_ScrollBar_Transient)) {
        delete style;
        return;
    }
    style->setParent(&area);
    area.verticalScrollBar()->setStyle(style);
    area.horizontalScrollBar()->setStyle(style);
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove) ||
        !painter->transform().isIdentity()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    Groove& groove = m_grooves[bar->orientation == Qt::Horizontal ? 0 : 1];
    if (groove.picture.isNull() || groove.size != bar->rect.size() || groove.ratio != ratio ||
        groove.state != static_cast<int>(bar->state) ||
        groove.direction != static_cast<int>(bar->direction) ||
        groove.palette != bar->palette.cacheKey()) {
        groove.size = bar->rect.size();
        groove.ratio = ratio;
        groove.state = static_cast<int>(bar->state);
        groove.direction = static_cast<int>(bar->direction);
        groove.palette = bar->palette.cacheKey();
        groove.picture = QPixmap(bar->rect.size() * ratio);
        groove.picture.setDevicePixelRatio(ratio);
        groove.picture.fill(Qt::transparent);
        QPainter picture(&groove.picture);
        // As the painter the bar paints with starts.
        picture.setPen(painter->pen());
        picture.setBrush(painter->brush());
        picture.setFont(painter->font());
        picture.setRenderHints(painter->renderHints());
        picture.translate(-bar->rect.topLeft());
        QStyleOptionSlider alone(*bar);
        alone.subControls = SC_ScrollBarGroove;
        QProxyStyle::drawComplexControl(control, &alone, &picture, widget);
    }
    // The raster engine hands a copy of more rows than this to its worker threads, and waking
    // them costs far more than copying the few pixels of a bar on this thread.
    constexpr int kStripRows = 64;
    const QPixmap& picture = groove.picture;
    for (int row = 0; row < picture.height(); row += kStripRows)
        painter->drawPixmap(
            QPointF(bar->rect.left(), bar->rect.top() + row / ratio), picture,
            QRectF(0, row, picture.width(), std::min(kStripRows, picture.height() - row)));
    QStyleOptionSlider rest(*bar);
    rest.subControls &= ~SC_ScrollBarGroove;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

/*
 * Renders an SVG file into pixmaps for QIcon at the exact pixel size requested. The constructor
 * reads the file once; paint() turns its rectangle into device pixels and calls pixmap(), which
 * recolours, renders, styles and stores the result in the shared QPixmapCache.
 */
#include "commands/SvgIconEngine.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

SvgIconEngine::SvgIconEngine(const QString& fileName, Modes modes)
    : m_fileName(fileName), m_modes(modes) {
    // A file that cannot be opened leaves m_drawing empty; isNull() then returns true and pixmap()
    // a null pixmap.
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        m_drawing = file.readAll();
}

// Lightness runs from 0 to 255, and a window colour of 128 or more returns the drawing unchanged.
// Colours are matched as exact text, so a drawing that writes #FFFFFF or white is not matched by
// kPaper.
QByteArray SvgIconEngine::drawingFor(const QByteArray& drawing, const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    if (window.lightness() >= 128)
        return drawing;
    QByteArray recoloured = drawing;
    recoloured.replace(kOutline, palette.color(QPalette::WindowText).name().toLatin1());
    recoloured.replace(kPaper, palette.color(QPalette::Base).name().toLatin1());
    return recoloured;
}

QPixmap SvgIconEngine::pixmap(const QSize& pixels, QIcon::Mode mode, QIcon::State) {
    if (pixels.isEmpty() || m_drawing.isEmpty())
        return {};
    // Done before the cache key is made, so all modes of such a picture share one entry.
    if (m_modes == Modes::AsDrawn)
        mode = QIcon::Normal;
    const QPalette palette = QApplication::palette();
    const QString cacheKey = QString("vkelto-svg:%1:%2x%3:%4:%5")
                                 .arg(m_fileName)
                                 .arg(pixels.width())
                                 .arg(pixels.height())
                                 .arg(int(mode))
                                 .arg(palette.color(QPalette::Window).rgba());
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached))
        return cached;

    QSvgRenderer renderer(drawingFor(m_drawing, palette));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The drawing keeps its proportions and sits on whole pixels, so its lines stay on
        // the pixel grid the drawing was made for.
        const QSizeF drawn = QSizeF(renderer.defaultSize()).scaled(pixels, Qt::KeepAspectRatio);
        // Centres the drawing: one of 16x15 asked for at 32x32 is scaled to 32x30 and starts at
        // (0, 1).
        const QPoint corner((pixels.width() - qRound(drawn.width())) / 2,
                            (pixels.height() - qRound(drawn.height())) / 2);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(corner, drawn));
    }
    QPixmap result = QPixmap::fromImage(image);
    if (mode != QIcon::Normal) {
        QStyleOption option;
        option.palette = palette;
        // The style may return a null pixmap; the normal picture is then kept.
        const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, result, &option);
        if (!styled.isNull())
            result = styled;
    }
    QPixmapCache::insert(cacheKey, result);
    return result;
}

void SvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                          QIcon::State state) {
    // At a scale of 2, a 16x15 rectangle gets a 32x30 pixmap, whose ratio is then set to 2 so that
    // it still covers 16x15 logical units.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
    picture.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, picture);
}

QSize SvgIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    return size;
}

QList<QSize> SvgIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    return {QSize(16, 15), QSize(32, 30), QSize(48, 45)};
}

QIconEngine* SvgIconEngine::clone() const {
    return new SvgIconEngine(*this);
}

QString SvgIconEngine::key() const {
    return QStringLiteral("vkelto-svg");
}

bool SvgIconEngine::isNull() {
    return m_drawing.isEmpty();
}

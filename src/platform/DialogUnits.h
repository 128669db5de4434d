#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

// Dialog sizes are given in dialog units of the dialog's font: a quarter of the average
// character width across, an eighth of the character height down.
namespace DialogUnits {

inline QSize toPixels(const QFont& font, int widthUnits, int heightUnits) {
    const QFontMetrics metrics(font);
    return {widthUnits * metrics.averageCharWidth() / 4, heightUnits * metrics.height() / 8};
}

// Gives the dialog its font and at least its size in that font's dialog units.
inline void setUp(QWidget& dialog, const QString& family, int points, int widthUnits,
                  int heightUnits) {
    QFont font(family, points);
    font.setStyleHint(family.startsWith("Courier") ? QFont::TypeWriter : QFont::SansSerif);
    dialog.setFont(font);
    dialog.setMinimumSize(toPixels(font, widthUnits, heightUnits));
}

} // namespace DialogUnits

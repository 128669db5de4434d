#pragma once

#include <QIconEngine>
#include <QString>

class QPalette;

// A picture drawn from one of the program's SVG files at whatever pixel size is asked for, so
// it is sharp at any scale factor. The drawings use two colours that stand for the outline and
// the paper; on a dark palette they are drawn in the palette's text and base colours, so the
// lines stay visible on a dark toolbar.
class SvgIconEngine : public QIconEngine {
public:
    // How the picture looks on a disabled or selected button: changed by the style as any
    // button's picture, or as drawn, for a picture that is there to be seen rather than pressed.
    enum class Modes { Styled, AsDrawn };

    explicit SvgIconEngine(const QString& fileName, Modes modes = Modes::Styled);

    // The outline and paper colours the drawings are made with.
    static constexpr const char* kOutline = "#2e3436";
    static constexpr const char* kPaper = "#ffffff";

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    // The picture at the size in device pixels; the toolkit asks for the size times the
    // screen's scale factor.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override;

    // The drawing in the colours that suit the palette.
    static QByteArray drawingFor(const QByteArray& drawing, const QPalette& palette);

private:
    QString m_fileName;
    QByteArray m_drawing;
    Modes m_modes;
};

/*
 * Renders CAnimateCtrl into a pixmap with a device pixel ratio of 2 and inspects the pixels. One
 * test plays the clip and looks for detail finer than a logical pixel; the other closes the clip
 * and expects one even colour.
 */
#include <QImage>
#include <QMovie>
#include <QPixmap>
#include <QSignalSpy>

#include "TestSupport.h"
#include "internet/CAnimateCtrl.h"
#include "internet/ProgramResources.h"

// The version check's animation on a screen of twice the usual density.
class TestAnimation : public QObject {
    Q_OBJECT

    static QImage rendered(CAnimateCtrl& control, qreal ratio) {
        // A 48 x 48 control at ratio 2.0 needs 96 x 96 pixels. The ratio is set before rendering,
        // so that the painter maps the control's logical size onto the full pixmap.
        QPixmap pixmap((QSizeF(control.size()) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::white);
        control.render(&pixmap);
        return pixmap.toImage();
    }

private slots:
    // A picture enlarged from screen pixels comes in blocks of 2 x 2 equal pixels; the
    // clip's frames are drawn at the screen's own pixels instead.
    void framesAreDrawnAtTheScreensPixels() {
        CAnimateCtrl control;
        control.setFrameStyle(QFrame::NoFrame);
        control.resize(48, 48);
        QVERIFY(control.Open(ProgramResources::kVersionCheckClip));
        // The spy stands between Open and Play: the clip exists by then, and the first frame
        // change cannot be missed.
        QSignalSpy frames(control.clip(), &QMovie::frameChanged);
        control.Play();
        QVERIFY(frames.wait());
        const QImage image = rendered(control, 2.0);
        QCOMPARE(image.size(), QSize(96, 96));
        int detailed = 0;
        // Steps through separate 2 x 2 blocks, 48 * 48 = 2304 of them. A block counts as detailed
        // when one of its pixels differs from its top left one, and more than 50 such blocks are
        // required.
        for (int y = 0; y + 1 < image.height(); y += 2)
            for (int x = 0; x + 1 < image.width(); x += 2) {
                const QRgb corner = image.pixel(x, y);
                if (image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner ||
                    image.pixel(x + 1, y + 1) != corner)
                    ++detailed;
            }
        QVERIFY2(detailed > 50, qPrintable(QString::number(detailed)));
    }

    void aClosedClipLeavesTheControlBlank() {
        CAnimateCtrl control;
        control.setFrameStyle(QFrame::NoFrame);
        control.resize(48, 48);
        QVERIFY(control.Open(ProgramResources::kVersionCheckClip));
        control.Play();
        control.Close();
        const QImage image = rendered(control, 2.0);
        // Blank means that every pixel equals the top left one; which colour that is does not
        // matter here.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), image.pixel(0, 0));
    }
};

VKELTO_LAYER_TEST_MAIN(TestAnimation)
#include "tst_animation.moc"

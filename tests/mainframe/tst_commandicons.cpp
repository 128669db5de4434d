/*
 * Starts the application, collects its toolbar buttons by command id and renders their icons to
 * images, whose pixels are then examined for presence, size, uniqueness, colour and lightness. The
 * icon theme is emptied once, before the first application starts, so that no desktop theme
 * supplies the pictures. Each test starts its own application on a cleared profile.
 */
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "mainframe/CMainFrame.h"

// The toolbar buttons' pictures on a desktop without an icon theme: each button has its own
// picture, drawn at the screen's pixel density and visible on a dark palette.
class TestCommandIcons : public QObject {
    Q_OBJECT

    // The real buttons of every toolbar, by command.
    static QList<std::pair<int, QToolButton*>> buttons(CMainFrame& frame) {
        QList<std::pair<int, QToolButton*>> found;
        for (int bar : {CMainFrame::ButtonBarId, CMainFrame::FindBarId, CMainFrame::InsertBarId,
                        CMainFrame::TreeBarId}) {
            QToolBar* toolBar = frame.toolBar(bar);
            for (QAction* action : toolBar->actions()) {
                // Separators and embedded widgets of other kinds are no QToolButton; the cast
                // leaves them out.
                if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action)))
                    found.append({action->data().toInt(), button});
            }
        }
        return found;
    }

    // Pixels of about half opacity or less do not count, so a faint smear is not taken for a
    // picture.
    static bool hasVisiblePixels(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128)
                    return true;
        return false;
    }

    // The mean lightness of the picture's opaque pixels.
    static int lightness(const QImage& image) {
        qint64 sum = 0;
        qint64 count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > 200) {
                    sum += pixel.lightness();
                    ++count;
                }
            }
        // Lightness runs from 0 to 255, so -1 marks a picture without a single opaque pixel, and
        // the division by zero is avoided.
        return count ? int(sum / count) : -1;
    }

private slots:
    void initTestCase() {
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QString());
    }

    void init() { TestSupport::clearProfile(); }

    void everyButtonHasItsOwnSharpPicture_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("scale 1") << 1.0;
        QTest::newRow("scale 1.5") << 1.5;
        QTest::newRow("scale 2") << 2.0;
    }

    void everyButtonHasItsOwnSharpPicture() {
        QFETCH(qreal, ratio);
        TestSupport::StartedApp started;
        const auto all = buttons(started.frame());
        // Keeps the loop below from passing on an empty or half-filled list.
        QVERIFY(all.size() >= 25);
        QList<QImage> seen;
        for (const auto& [id, button] : all) {
            const QSize size = button->iconSize();
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                // The result is measured in device pixels: an icon of 16 by 16 at ratio 1.5 has to
                // come back as 24 by 24.
                const QPixmap pixmap = button->icon().pixmap(size, ratio, mode);
                QVERIFY2(!pixmap.isNull(), qPrintable(QString::number(id)));
                // Drawn at the screen's pixels, not a small picture enlarged.
                QCOMPARE(pixmap.size(), (QSizeF(size) * ratio).toSize());
                QVERIFY2(hasVisiblePixels(pixmap.toImage()), qPrintable(QString::number(id)));
            }
            const QImage picture = button->icon().pixmap(size, ratio).toImage();
            // Images compare by their pixels, so two commands sharing one drawing fail here even
            // if their icon objects differ.
            QVERIFY2(!seen.contains(picture), qPrintable(QString("%1 repeats a picture").arg(id)));
            seen << picture;
        }
    }

    // The Tree toolbar's picture button does nothing and stays disabled; its picture, the
    // product's and the maker's names, still shows below the tree in its own colours.
    void theTreePictureShowsBelowTheTree() {
        TestSupport::StartedApp started;
        CMainFrame& frame = started.frame();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QToolButton* picture = nullptr;
        for (const auto& [id, button] : buttons(frame))
            if (id == Cmd::TreePicture)
                picture = button;
        QVERIFY(picture);
        QVERIFY(picture->isVisible());
        QVERIFY(!picture->isEnabled());
        QVERIFY(picture->geometry().top() >= frame.tree()->geometry().bottom());
        QVERIFY(picture->width() >= frame.tree()->width() * 9 / 10);
        // grab() paints the button as it appears on screen, in its disabled state. A greyed
        // picture would have almost no saturation, so more than half of the pixels above 100 of
        // 255 shows that the colours were kept.
        const QImage shown = picture->grab().toImage();
        int coloured = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y).hsvSaturation() > 100)
                    ++coloured;
        QVERIFY2(coloured > shown.width() * shown.height() / 2,
                 qPrintable(QString::number(coloured)));
    }

    // Pictures drawn in outline only (Undo's arrow) turn light on a dark toolbar.
    void outlinesFollowADarkPalette() {
        TestSupport::StartedApp started;
        QToolButton* undo = nullptr;
        for (const auto& [id, button] : buttons(started.frame()))
            if (id == Cmd::EditUndo)
                undo = button;
        QVERIFY(undo);
        const QSize size = undo->iconSize();
        // The palette at the start is expected to be a light one, on which the arrow must come out
        // dark.
        QVERIFY(lightness(undo->icon().pixmap(size, 2.0).toImage()) < 100);

        const QPalette light = QApplication::palette();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        QApplication::setPalette(dark);
        // The same button is asked again after the palette change, so a picture drawn once and
        // kept would fail. The new text colour 0xee is 238, well above the limit of 180.
        const int onDark = lightness(undo->icon().pixmap(size, 2.0).toImage());
        // Put back before the check, because a failing QVERIFY2 returns at once and would leave
        // the dark palette to later tests.
        QApplication::setPalette(light);
        QVERIFY2(onDark > 180, qPrintable(QString::number(onDark)));
    }
};

VKELTO_TEST_MAIN(TestCommandIcons)
#include "tst_commandicons.moc"

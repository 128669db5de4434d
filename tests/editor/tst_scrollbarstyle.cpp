/*
 * Compares the pixels of a source window's scroll bar with the same bar painted by the
 * application's own style. Each data row starts a program, fills a view that is both long and
 * wide, scrolls it through the editing control and waits until the bar reports the wanted place.
 * The bar is then grabbed twice, first with the style it has and then with the application's style
 * put in, and the two images must be equal.
 */
#include <QApplication>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>

#include "RunningApp.h"

// A source window's scroll bars look exactly as the application's style draws them, wherever
// the slider stands, after the window changed size and in another palette.
class TestScrollBarStyle : public QObject {
    Q_OBJECT

    // The bar as the application's style paints it, whatever style the bar has.
    static QImage asTheApplicationDraws(QScrollBar* bar) {
        QStyle* own = bar->style();
        bar->setStyle(QApplication::style());
        const QImage image = bar->grab().toImage();
        // Put back so that the bar leaves as it came. QWidget::setStyle takes no ownership, so the
        // caller's bar is the only thing the swap touches.
        bar->setStyle(own);
        return image;
    }

    std::unique_ptr<RunningApp> m_run;

private slots:
    void init() {
        m_run = std::make_unique<RunningApp>();
        QVERIFY(m_run->started);
    }
    // Ends the program before the next init: make_unique there builds the new one before the old
    // one would be released.
    void cleanup() { m_run.reset(); }

    void barsLookAsTheApplicationDrawsThem_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QSize>("resized");
        QTest::addColumn<bool>("dark");
        QTest::newRow("vertical, at the top") << Qt::Vertical << 0 << 0 << QSize() << false;
        QTest::newRow("vertical, half way") << Qt::Vertical << 1000 << 0 << QSize() << false;
        QTest::newRow("vertical, at the end") << Qt::Vertical << -1 << 0 << QSize() << false;
        QTest::newRow("vertical, window made taller")
            << Qt::Vertical << 500 << 0 << QSize(600, 700) << false;
        QTest::newRow("vertical, dark palette") << Qt::Vertical << 500 << 0 << QSize() << true;
        QTest::newRow("horizontal, scrolled right")
            << Qt::Horizontal << 0 << 3000 << QSize() << false;
        QTest::newRow("horizontal, window made wider")
            << Qt::Horizontal << 0 << 1000 << QSize(900, 400) << false;
    }

    void barsLookAsTheApplicationDrawsThem() {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QSize, resized);
        QFETCH(bool, dark);
        QByteArray text = QByteArray("x").repeated(5000) + "\r\n";
        for (int i = 0; i < 2000; ++i)
            text += "        MOV     AX,BX\r\n";
        CKeltoView* view = m_run->newView(text);
        view->resize(600, 400);
        view->show();
        QScrollBar* bar =
            orientation == Qt::Vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        // Painted once where it stood first, as a window is before it scrolls.
        bar->grab();
        // A default QSize is -1 by -1 and so not valid: those rows keep 600 by 400.
        if (resized.isValid())
            view->resize(resized);
        if (dark) {
            QPalette palette = bar->palette();
            palette.setColor(QPalette::Button, QColor(0x30, 0x30, 0x38));
            palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
            palette.setColor(QPalette::WindowText, QColor(0xd0, 0xd0, 0xd0));
            bar->setPalette(palette);
        }
        // Line -1: the last line the window can show at its top.
        view->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                            static_cast<unsigned long>(line < 0 ? 100000 : line));
        view->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, static_cast<unsigned long>(column));
        // The column is in pixels, as SCI_SETXOFFSET takes it. A line of -1 has no value to
        // compare with, so the wait is for the bar's maximum.
        const int wanted = orientation == Qt::Horizontal ? column : line;
        QTRY_VERIFY(wanted < 0 ? bar->value() == bar->maximum() && bar->maximum() > 0
                               : bar->value() == wanted);
        // Grabbed before the comparison changes the bar's style.
        const QImage shown = bar->grab().toImage();
        QCOMPARE(shown, asTheApplicationDraws(bar));
    }
};

VKELTO_TEST_MAIN(TestScrollBarStyle)
#include "tst_scrollbarstyle.moc"

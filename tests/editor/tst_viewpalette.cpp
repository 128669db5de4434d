/*
 * Switches the application palette while an editor view or the Build Window is open and checks
 * that the colours on screen change with it. Colours are read in two ways: by asking Scintilla for
 * its style values, and by grabbing a viewport as an image and looking at its pixels. After a
 * switch the first comparison waits with a QTRY macro, since the new colours may arrive through
 * the event loop, and plain comparisons follow it. Each test gets its own RunningApp, and cleanup
 * puts the starting palette back for the next one.
 */
#include <QApplication>
#include <QListWidget>
#include <QPalette>
#include <Qsci/qsciscintillabase.h>

#include "RunningApp.h"
#include "app/AppState.h"
#include "assembler/CBuildWindow.h"
#include "editor/SyntaxFormatter.h"

// The source view and the Build Window's list in the application's palette: paper, text,
// selection, caret and margins follow a dark palette set while the program runs, and come
// back with the light one.
class TestViewPalette : public QObject {
    Q_OBJECT

    static QPalette darkPalette() {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, QColor(0xd0, 0xd0, 0xd0));
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x28));
        dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xe0));
        dark.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0xa0));
        dark.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
        return dark;
    }

    // Scintilla packs a colour with red in the lowest byte, so the value 0x282020 unpacks to
    // QColor(0x20, 0x20, 0x28).
    static QColor styleColour(CKeltoView* view, int message, int style) {
        const long ref = view->SendScintilla(message, static_cast<unsigned long>(style));
        return QColor(int(ref & 0xFF), int(ref >> 8 & 0xFF), int(ref >> 16 & 0xFF));
    }

    // Grabs the viewport and not the whole view, which keeps the frame and scroll bars out of the
    // pixel checks.
    static QImage shot(CKeltoView* view) { return view->viewport()->grab().toImage(); }

    // The search starts from 255, the highest lightness, so an image without pixels reports 255.
    static int darkest(const QImage& image) {
        int lightness = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lightness = std::min(lightness, image.pixelColor(x, y).lightness());
        return lightness;
    }

    // The match is exact, so the blended edges of smoothed glyphs do not count; one pixel in the
    // full colour is enough.
    static bool contains(const QImage& image, const QColor& colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).rgb() == colour.rgb())
                    return true;
        return false;
    }

    std::unique_ptr<RunningApp> m_run;
    QPalette m_light;

private slots:
    // The palette is saved before the application object is built, so m_light holds what was set
    // before the test touched it.
    void init() {
        m_light = QApplication::palette();
        m_run = std::make_unique<RunningApp>();
        QVERIFY(m_run->started);
    }

    // Runs after a failed test too, so a comparison that stops a test under the dark palette does
    // not leave that palette to the next one.
    void cleanup() {
        m_run.reset();
        QApplication::setPalette(m_light);
    }

    void paperTextAndMarginsFollowThePalette() {
        CKeltoView* view = m_run->newView("mov ax, bx\r\n");
        QApplication::setPalette(darkPalette());
        const QPalette dark = darkPalette();
        // Waits for the paper of style 0; the plain comparisons below rely on the other colours
        // having changed by then.
        QTRY_COMPARE(styleColour(view, QsciScintillaBase::SCI_STYLEGETBACK, 0),
                     dark.color(QPalette::Base));
        QCOMPARE(styleColour(view, QsciScintillaBase::SCI_STYLEGETFORE, 0),
                 dark.color(QPalette::Text));
        QCOMPARE(styleColour(view, QsciScintillaBase::SCI_STYLEGETBACK,
                             QsciScintillaBase::STYLE_LINENUMBER),
                 dark.color(QPalette::Window));
        QCOMPARE(styleColour(view, QsciScintillaBase::SCI_STYLEGETFORE,
                             QsciScintillaBase::STYLE_LINENUMBER),
                 dark.color(QPalette::WindowText));
        // The caret colour has a message of its own that takes no style number, so it is unpacked
        // here in the same byte order as in styleColour.
        const long caret = view->SendScintilla(QsciScintillaBase::SCI_GETCARETFORE);
        QCOMPARE(QColor(int(caret & 0xFF), int(caret >> 8 & 0xFF), int(caret >> 16 & 0xFF)),
                 dark.color(QPalette::Text));

        const QImage image = shot(view);
        // The text is one short line at the top, so a pixel near the bottom right corner shows
        // bare paper.
        QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2),
                 dark.color(QPalette::Base));
        QVERIFY(contains(image, dark.color(QPalette::Text)));

        // Without a selection nothing would be painted in the highlight colour.
        view->SetSel(0, 3);
        QVERIFY(contains(shot(view), dark.color(QPalette::Highlight)));

        QApplication::setPalette(m_light);
        QTRY_COMPARE(styleColour(view, QsciScintillaBase::SCI_STYLEGETBACK, 0),
                     m_light.color(QPalette::Base));
        const QImage back = shot(view);
        QCOMPARE(back.pixelColor(back.width() - 2, back.height() - 2),
                 m_light.color(QPalette::Base));
    }

    void theBuildWindowsListFollowsThePalette() {
        // The output is in place before the window is built from the state, so the message is
        // there for the window to read.
        m_run->app->state().buildOutput.text = "\r\nT.ASM(3): Error: 21h  Symbol not defined\r\n";
        CBuildWindow window(m_run->app->state());
        auto* list = window.findChild<QListWidget*>(CBuildWindow::Control::Messages);
        QVERIFY(list);
        window.show();
        // A selected row would bring the highlight colour into the picture.
        list->clearSelection();
        // Takes a new picture at each call, which QTRY_COMPARE needs because it evaluates the
        // expression again until it matches.
        const auto paper = [list] {
            const QImage image = list->viewport()->grab().toImage();
            return image.pixelColor(image.width() - 2, image.height() - 2);
        };
        QCOMPARE(paper(), m_light.color(QPalette::Base));

        QApplication::setPalette(darkPalette());
        QTRY_COMPARE(paper(), darkPalette().color(QPalette::Base));
        QCOMPARE(list->palette().color(QPalette::Text), darkPalette().color(QPalette::Text));

        QApplication::setPalette(m_light);
        QTRY_COMPARE(paper(), m_light.color(QPalette::Base));
    }

    // A keyword coloured "Black" would vanish on dark paper: it is drawn in the text colour.
    void blackKeywordsStayReadableOnDarkPaper() {
        AppState& state = m_run->app->state();
        state.formattingEnabled = true;
        // Gives the five categories index 0, the colour this test treats as black.
        state.categoryColorIndex = {0, 0, 0, 0, 0};
        CKeltoView* view = m_run->newView("mov ax, bx ; black\r\n");
        QApplication::setPalette(darkPalette());
        // The refresh comes after the palette switch, so the formatter works with the dark colours
        // already set.
        SyntaxFormatter::OnRefresh(state, *view);
        QTRY_VERIFY(contains(shot(view), darkPalette().color(QPalette::Text)));
        // The dark paper (0x20, 0x20, 0x28) has lightness (40 + 32) / 2 = 36, so the limit is 34;
        // black glyphs would give 0.
        const QImage image = shot(view);
        // Nothing is drawn darker than the paper, as black glyphs would be.
        QVERIFY(darkest(image) >= darkPalette().color(QPalette::Base).lightness() - 2);
    }
};

VKELTO_TEST_MAIN(TestViewPalette)
#include "tst_viewpalette.moc"

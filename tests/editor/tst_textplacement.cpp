#include <QPainter>
#include <QTextLayout>
#include <QtTest>
#include <cmath>

#include "RunningApp.h"

#ifdef VKELTO_QSCINTILLA_ASCII_ADVANCES
namespace Scintilla {
unsigned long AsciiAdvancesUsed();
unsigned long AsciiGlyphsDrawn();
} // namespace Scintilla
#endif

// Every character of a line sits where Qt's own text layout puts it in the view's font:
// plain ASCII in the fixed-pitch font, which the editing component may measure from the
// font's advances, as well as accented text, 8-bit text and a proportional font with kerning,
// which go through the full layout. The usual monospaced fonts of a desktop are measured from
// their advances (in the component built from source); fonts whose ASCII ligates or kerns
// never are. Such ASCII is also drawn from the font's glyphs without shaping it, and looks as
// Qt's own text drawing draws it.
class TestTextPlacement : public QObject {
    Q_OBJECT

    // The font the editing component makes for a style.
    static QFont styleFont(CKeltoView* view, int style) {
        QByteArray family(256, '\0');
        view->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, static_cast<unsigned long>(style),
                            family.data());
        QFont font;
        font.setFamily(QString::fromUtf8(family.constData()));
        font.setPointSizeF(
            view->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, style) / 100.0);
        font.setWeight(static_cast<QFont::Weight>(
            view->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style)));
        font.setItalic(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0);
        return font;
    }

    static int pointX(CKeltoView* view, long position) {
        return static_cast<int>(
            view->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    }

    // Gives the text's style the font; false when the family is not installed. A family two
    // foundries make is reported with the foundry's name ("Nimbus Mono PS [urw]").
    static bool setFamily(CKeltoView* view, const QString& family) {
        if (QFontInfo(QFont(family)).family().section(QLatin1String(" ["), 0, 0) != family)
            return false;
        view->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, 0UL, family.toUtf8().constData());
        return true;
    }

    // The first character of the view's one line that does not end where Qt's layout of the
    // line ends it, described; empty when all do.
    static QString misplacedCharacter(CKeltoView* view, const QByteArray& bytes) {
        view->resize(2000, 200);
        const bool utf8 = view->SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE) ==
                          QsciScintillaBase::SC_CP_UTF8;
        const QString text = utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        QTextLayout layout(text, styleFont(view, 0), view->viewport());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();

        const int start = pointX(view, 0);
        long byte = 0;
        for (int character = 0; character < text.size(); ++character) {
            byte += utf8 ? text.mid(character, 1).toUtf8().size() : 1;
            const int expected = static_cast<int>(std::floor(line.cursorToX(character + 1)));
            if (pointX(view, byte) - start != expected)
                return QStringLiteral("character %1 ('%2') ends at %3, not at %4")
                    .arg(character)
                    .arg(text.at(character))
                    .arg(pointX(view, byte) - start)
                    .arg(expected);
        }
        return {};
    }

private slots:
    void init() {
        m_run = std::make_unique<RunningApp>();
        QVERIFY(m_run->started);
    }
    void cleanup() { m_run.reset(); }

    void charactersSitWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("family");
        const QByteArray code = "MOV AX,[BX+SI+12h] ; copy the word, then go on  ";
        QByteArray printable;
        for (char c = 0x20; c < 0x7f; ++c)
            printable += c;
        QTest::newRow("assembler code") << code + code + code << QString();
        QTest::newRow("every printable ASCII character") << printable + printable << QString();
        QTest::newRow("UTF-8 accents")
            << QByteArray("mov al,'\xc3\xa9' ; caf\xc3\xa9 \xc3\xbc\xc3\xb1") << QString();
        QTest::newRow("8-bit text")
            << QByteArray("db 'caf\xe9 na\xefve' ; \xe0 bient\xf4t") << QString();
        QTest::newRow("proportional font with kerning")
            << QByteArray("AVAVA To WAY Ty LT ; AWAY fiffl") << QStringLiteral("DejaVu Sans");
    }

    void charactersSitWhereTheLayoutPutsThem() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, family);
        CKeltoView* view = m_run->newView(bytes);
        if (!family.isEmpty()) {
            if (!setFamily(view, family))
                QSKIP("the proportional font is not installed");
        }
        const QString misplaced = misplacedCharacter(view, bytes);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    }

    void asciiIsMeasuredFromAdvancesOnlyWhereShapingKeepsThem_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("fromAdvances");
        QTest::newRow("DejaVu Sans Mono") << QStringLiteral("DejaVu Sans Mono") << true;
        QTest::newRow("Noto Sans Mono, not fixed pitch to Qt")
            << QStringLiteral("Noto Sans Mono") << true;
        QTest::newRow("Nimbus Mono PS") << QStringLiteral("Nimbus Mono PS") << true;
        QTest::newRow("Liberation Mono") << QStringLiteral("Liberation Mono") << true;
        QTest::newRow("Fira Code, with ASCII ligatures") << QStringLiteral("Fira Code") << false;
        QTest::newRow("DejaVu Sans, with kerning") << QStringLiteral("DejaVu Sans") << false;
    }

    void asciiIsMeasuredFromAdvancesOnlyWhereShapingKeepsThem() {
        QFETCH(QString, family);
        QFETCH(bool, fromAdvances);
        QByteArray bytes = "AV To WA fi fl ff -> != == <= >= www ; MOV AX,[BX+SI+12h]  ";
        for (char c = 0x20; c < 0x7f; ++c)
            bytes += c;
        CKeltoView* view = m_run->newView(bytes);
        if (!setFamily(view, family))
            QFAIL(qPrintable(family + " is not installed (scripts/deps.sh --test)"));
#ifdef VKELTO_QSCINTILLA_ASCII_ADVANCES
        const unsigned long before = Scintilla::AsciiAdvancesUsed();
#endif
        const QString misplaced = misplacedCharacter(view, bytes);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
#ifdef VKELTO_QSCINTILLA_ASCII_ADVANCES
        QCOMPARE(Scintilla::AsciiAdvancesUsed() > before, fromAdvances);
#else
        Q_UNUSED(fromAdvances);
#endif
    }

    void asciiLooksAsQtDrawsIt_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("fromGlyphs");
        QTest::newRow("DejaVu Sans Mono") << QStringLiteral("DejaVu Sans Mono") << true;
        QTest::newRow("Liberation Mono") << QStringLiteral("Liberation Mono") << true;
        QTest::newRow("Fira Code, with ASCII ligatures") << QStringLiteral("Fira Code") << false;
        QTest::newRow("DejaVu Sans, with kerning") << QStringLiteral("DejaVu Sans") << false;
    }

    void asciiLooksAsQtDrawsIt() {
        QFETCH(QString, family);
        QFETCH(bool, fromGlyphs);
        QByteArray bytes = "start:  MOV AX,[BX+SI+12h] ; AV To fi -> != www ";
        for (char c = 0x21; c < 0x7f; ++c)
            bytes += c;
        CKeltoView* view = m_run->newView(bytes);
        if (!setFamily(view, family))
            QFAIL(qPrintable(family + " is not installed (scripts/deps.sh --test)"));
        // Every style in the one font, whose ascent alone then places the baseline.
        view->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT,
                            static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT),
                            family.toUtf8().constData());
        view->SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
        view->SendScintilla(QsciScintillaBase::SCI_SETCARETSTYLE,
                            static_cast<unsigned long>(QsciScintillaBase::CARETSTYLE_INVISIBLE));
        view->SendScintilla(QsciScintillaBase::SCI_SETCARETLINEVISIBLE, 0UL);
        // Only the text is drawn: the line numbers have a font of their own.
        for (unsigned long margin = 0; margin < 5; ++margin)
            view->SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, margin, 0L);
        view->resize(2000, 100);
#ifdef VKELTO_QSCINTILLA_ASCII_ADVANCES
        const unsigned long before = Scintilla::AsciiGlyphsDrawn();
#endif
        const QImage shown = view->viewport()->grab().toImage();
#ifdef VKELTO_QSCINTILLA_ASCII_ADVANCES
        QCOMPARE(Scintilla::AsciiGlyphsDrawn() > before, fromGlyphs);
#else
        Q_UNUSED(fromGlyphs);
#endif
        // The control puts the first baseline the font's ascent, in whole pixels, down.
        const QFont font = styleFont(view, 0);
        const int left = pointX(view, 0);
        const int width = pointX(view, bytes.size()) - left;
        const QRect line(
            left, 0, width,
            static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL)));
        auto colour = [view](int message) {
            const long bgr = view->SendScintilla(message, 0UL);
            return QColor(bgr & 0xFF, bgr >> 8 & 0xFF, bgr >> 16 & 0xFF);
        };
        QImage expected(line.size(), shown.format());
        expected.fill(colour(QsciScintillaBase::SCI_STYLEGETBACK));
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(colour(QsciScintillaBase::SCI_STYLEGETFORE));
        painter.drawText(QPointF(0, std::floor(QFontMetricsF(font, view->viewport()).ascent())),
                         QString::fromLatin1(bytes));
        painter.end();
        QCOMPARE(shown.copy(line), expected);
    }

    // The end of a line of thousands of characters in one colour is drawn as the same text
    // alone at the left edge would be: drawing starts near the window, not at the line's start.
    void textDrawnAtTheEndOfALongLineIsTheTextThere_data() {
        QTest::addColumn<QByteArray>("unit");
        QTest::newRow("ASCII") << QByteArray("db 1,2,3 ; ");
        QTest::newRow("UTF-8, three bytes a character") << QByteArray("\xe2\x86\x92");
    }

    void textDrawnAtTheEndOfALongLineIsTheTextThere() {
        QFETCH(QByteArray, unit);
        // Advances are whole 64ths of a pixel: a multiple of 64 characters before the tail puts
        // it on a whole pixel, where the tail alone starts too, and within the quarter of a
        // million pixels that the control's positions hold exactly.
        const int units = 64 * 40;
        const QByteArray tail = "mov al,'\xc3\xa9' ; the end of the line";
        CKeltoView* alone = m_run->newView(tail);
        CKeltoView* atTheEnd = m_run->newView(unit.repeated(units) + tail);
        for (CKeltoView* view : {alone, atTheEnd}) {
            QVERIFY(setFamily(view, QStringLiteral("DejaVu Sans Mono")));
            view->SendScintilla(
                QsciScintillaBase::SCI_SETCARETSTYLE,
                static_cast<unsigned long>(QsciScintillaBase::CARETSTYLE_INVISIBLE));
            view->resize(600, 100);
        }
        const long tailStart = static_cast<long>(unit.size()) * units;
        atTheEnd->SendScintilla(
            QsciScintillaBase::SCI_SETXOFFSET,
            static_cast<unsigned long>(pointX(atTheEnd, tailStart) - pointX(atTheEnd, 0)));
        QCOMPARE(pointX(atTheEnd, tailStart), pointX(alone, 0));
        const QImage expected = alone->viewport()->grab().toImage();
        QCOMPARE(atTheEnd->viewport()->grab().toImage(), expected);
    }

private:
    std::unique_ptr<RunningApp> m_run;
};

VKELTO_TEST_MAIN(TestTextPlacement)
#include "tst_textplacement.moc"

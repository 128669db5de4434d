#include <QTextLayout>
#include <QtTest>
#include <cmath>

#include "RunningApp.h"

// Every character of a line sits where Qt's own text layout puts it in the view's font:
// plain ASCII in the fixed-pitch font, which the editing component may measure from a table
// of advances, as well as accented text, 8-bit text and a proportional font with kerning,
// which go through the full layout.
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
            if (QFontInfo(QFont(family)).family() != family)
                QSKIP("the proportional font is not installed");
            view->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, 0UL,
                                family.toUtf8().constData());
        }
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
                QFAIL(qPrintable(QStringLiteral("character %1 ('%2') ends at %3, not at %4")
                                     .arg(character)
                                     .arg(text.at(character))
                                     .arg(pointX(view, byte) - start)
                                     .arg(expected)));
        }
    }

private:
    std::unique_ptr<RunningApp> m_run;
};

VKELTO_TEST_MAIN(TestTextPlacement)
#include "tst_textplacement.moc"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "../symbols/SymbolTestSupport.h"
#include "BuildTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "assembler/BuildMarks.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "symbols/SymbolIndex.h"

using namespace BuildTestSupport;

namespace {

using Sci = QsciScintillaBase;

// Lines from 1 as the assembler counts them.
constexpr const char* kSource = "COUNTER  DW 0\r\n"          // 1
                                "Limit    EQU 10\r\n"        // 2
                                "MainLoop PROC\r\n"          // 3
                                "    inc COUNTR ; count\r\n" // 4
                                "    mov ax, lmit\r\n"       // 5
                                "    call Mainloop2\r\n"     // 6
                                "    jmp far_away\r\n"       // 7
                                "    ret\r\n"                // 8
                                "MainLoop ENDP\r\n";         // 9

QString annotation(CKeltoView& view, int line) {
    // Called without a buffer, the message only returns the length, which sizes the buffer for the
    // second call.
    const long length = view.SendScintilla(
        Sci::SCI_ANNOTATIONGETTEXT, static_cast<unsigned long>(line), static_cast<char*>(nullptr));
    // One byte more than the text leaves space for a terminating zero; chop(1) drops it again, so
    // a line without an annotation gives an empty string.
    QByteArray text(length + 1, '\0');
    view.SendScintilla(Sci::SCI_ANNOTATIONGETTEXT, static_cast<unsigned long>(line), text.data());
    text.chop(1);
    return QString::fromUtf8(text);
}

QString lineText(CKeltoView& view, int line) {
    QString text = view.GetLine(line, 1000);
    // Takes off CR and LF in whatever mix, so the tests compare the content of the line alone.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

// The text of the line (from 0) that carries the suggestions' underline.
QString underlined(CKeltoView& view, int line) {
    const long start =
        view.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end =
        view.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    QString text;
    // Goes through the line one position at a time, which equals one character here because the
    // source is plain ASCII. Separate underlined stretches would come out joined together.
    for (long at = start; at < end; ++at)
        if (view.SendScintilla(Sci::SCI_INDICATORVALUEAT, BuildMarks::kSuggestionIndicator, at))
            text += view.textBetween(at, at + 1);
    return text;
}

} // namespace

// "Did you mean ...?" on the marks of a "Symbol not defined" error, with the stand-in assembler
// printing the messages and a symbol index of the source.
class TestBuildSuggestions : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestSupport::StartedApp> m_app;
    // Owned here; the document manager is only handed the bare pointer, so cleanup() has to
    // withdraw it before the index is destroyed.
    std::unique_ptr<SymbolIndex> m_index;
    CKeltoView* m_view = nullptr;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static CKeltoApp& app() { return *TestSupport::currentApp(); }

    // The messages bring their own line end, so the CR LF added after them makes the blank line
    // that separates them from the figures. A failed check in here leaves only this helper, not
    // the test that called it.
    void assembleWith(const QByteArray& messages) {
        assemblerPrints(m_dir->path(), "\r\n" + messages + "\r\nfree: 1000\r\nerrors: 1\r\n");
        qputenv("FAKEKELTO_EXIT", "1");
        // The answer has to be in place before the command runs, because the dialog comes up
        // during execute().
        m_dialogs->handleDialog([](QDialog&) { return QDialog::Rejected; });
        QVERIFY(app().router().execute(Cmd::Assemble));
    }

private slots:
    void init() {
        TestSupport::clearProfile();
        resetAssembler();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(writeFile(path("hello.asm"), kSource));
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_app = std::make_unique<TestSupport::StartedApp>();
        QVERIFY(m_app->started());
        useFakeAssembler();
        CKeltoDoc* document = app().documents().OpenDocumentFile(path("hello.asm"));
        QVERIFY(document);
        m_view = document->view();
        m_index = std::make_unique<SymbolIndex>(SymbolTestSupport::readSource);
        m_index->setReaderOptions(SymbolTestSupport::options(SymbolReader::Dialect::Kelto));
        // The spy is connected before setFiles() starts the reading, so that the signal is caught.
        QSignalSpy updated(m_index.get(), &SymbolIndex::updated);
        m_index->setFiles({path("hello.asm")});
        QVERIFY(updated.wait());
        // An update may arrive while work is still going on; the tests need the complete list of
        // names, so wait until the index is idle too.
        QTRY_VERIFY(!m_index->isBusy());
        app().documents().setSymbolIndex(m_index.get());
    }

    void cleanup() {
        // Must come first, as app() needs the running application. The application then goes
        // before the index, and unexpected dialogs are checked last so that those shown while
        // closing count as well.
        app().documents().setSymbolIndex(nullptr);
        m_app.reset();
        m_index.reset();
        QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
        m_dialogs.reset();
        resetAssembler();
    }

    // "line" is the view's line from 0; "word" is the text expected under the underline, and is
    // empty, like "offer", when nothing may be suggested.
    void undefinedSymbolOffersTheClosestNames_data() {
        QTest::addColumn<QByteArray>("messages");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("offer");
        QTest::newRow("named by the message")
            << QByteArray("HELLO.ASM(4): Error: 21h  Symbol not defined\r\n   at 'COUNTR'\r\n") << 3
            << "COUNTR"
            << "Did you mean COUNTER? Click the underlined COUNTR to replace it.";
        // The message names no symbol here, so the word has to be found in the source line: "lmit"
        // lacks one letter of "Limit", and the case does not matter.
        QTest::newRow("the unknown word of the line, other case")
            << QByteArray("HELLO.ASM(5): Error: 21h  Symbol not defined\r\n") << 4 << "lmit"
            << "Did you mean Limit? Click the underlined lmit to replace it.";
        QTest::newRow("a longer word, one letter more")
            << QByteArray("HELLO.ASM(6): Error: 21h  Symbol not defined\r\n") << 5 << "Mainloop2"
            << "Did you mean MainLoop? Click the underlined Mainloop2 to replace it.";
        QTest::newRow("nothing close")
            << QByteArray("HELLO.ASM(7): Error: 21h  Symbol not defined\r\n") << 6 << ""
            << "";
        QTest::newRow("another error")
            << QByteArray("HELLO.ASM(4): Error: 22h  Syntax error\r\n") << 3 << ""
            << "";
    }

    void undefinedSymbolOffersTheClosestNames() {
        QFETCH(QByteArray, messages);
        QFETCH(int, line);
        QFETCH(QString, word);
        QFETCH(QString, offer);
        assembleWith(messages);
        const QString text = annotation(*m_view, line);
        // Only the part before the first CR is compared, since a message may go on with a line
        // such as "at 'COUNTR'".
        QVERIFY2(text.startsWith(QString::fromLatin1(messages.left(messages.indexOf('\r')))),
                 qPrintable(text));
        if (offer.isEmpty())
            QVERIFY2(!text.contains("Did you mean"), qPrintable(text));
        else
            QVERIFY2(text.endsWith("\n\n" + offer), qPrintable(text));
        QCOMPARE(underlined(*m_view, line), word);
        // Annotations and underlines are not part of the text, so showing them must leave the
        // document unmodified.
        QVERIFY(!m_view->IsModified());
    }

    void clickOnTheWordReplacesItWithTheChosenName() {
        assembleWith("HELLO.ASM(4): Error: 21h  Symbol not defined\r\n   at 'COUNTR'\r\n");
        QCOMPARE(underlined(*m_view, 3), "COUNTR");
        // Four blanks, "inc" and one blank put COUNTR at column 8, so 9 is inside the word, at its
        // second letter.
        const long at = m_view->SendScintilla(Sci::SCI_POSITIONFROMLINE, 3UL) + 9;
        // The point's y is the top of the line; half the text height moves the click to the middle
        // of it.
        const QPoint point(
            static_cast<int>(m_view->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at)),
            static_cast<int>(m_view->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, at) +
                             m_view->SendScintilla(Sci::SCI_TEXTHEIGHT, 3UL) / 2));
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, point);
        QMenu* menu = nullptr;
        // The menu may open only after the click has been handled, so it is looked up by object
        // name again and again until it is visible.
        QTRY_VERIFY((menu = m_view->findChild<QMenu*>("suggestions")) && menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), "COUNTER");
        menu->actions().first()->trigger();
        // trigger() runs the action without closing the popup, as a real click would.
        menu->close();
        QCOMPARE(lineText(*m_view, 3), "    inc COUNTER ; count");
        // The edited line loses its mark, its text and its underline.
        QVERIFY(BuildMarks::of(app().documents()).markedLines(path("hello.asm")).isEmpty());
        QCOMPARE(annotation(*m_view, 3), QString());
        QCOMPARE(underlined(*m_view, 3), QString());
        // One undo puts the word back.
        QVERIFY(app().router().execute(Cmd::EditUndo));
        QCOMPARE(lineText(*m_view, 3), "    inc COUNTR ; count");
    }
};

// A class with Q_OBJECT declared in a .cpp file needs its moc output included at the end.
VKELTO_TEST_MAIN(TestBuildSuggestions)
#include "tst_buildsuggestions.moc"

/*
 * Edits a generated source in the running application through key events and checks that the
 * symbol index, once typing pauses, holds what a read of the whole text gives. A data row names a
 * place to edit, the lines to delete or the text to type, and whether to undo. The test waits for
 * the index to hold the unedited text, makes the edit, computes the expected symbols from the
 * view's new text and waits again. The dialect is written to the profile before the application
 * starts, and the slice size is set before the document opens.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "../symbols/SymbolTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "app/SymbolFeeder.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"
#include "symbols/SymbolIndex.h"

namespace {

// Read in slices of 4 KB, many slices: procedures with a local label, and every tenth block a
// structure, a COMMENT block and a NASM macro, each line marked so that a row can find it.
QByteArray largeSource() {
    QByteArray text = "include defs.inc\r\n";
    for (int i = 0; i < 400; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Block 200 is 14 + 15 + 13 + 14 = 56 bytes, so 400 blocks come to about 22,000 bytes,
        // more than the four slices the test requires.
        text +=
            "proc" + n + " PROC\r\n  mov ax, " + n + "\r\n@@here: nop\r\nproc" + n + " ENDP\r\n";
        // Rows that look for a rec, COMMENT or macro line must name a multiple of ten, such as 230
        // or 240.
        if (i % 10 != 0)
            continue;
        text += "rec" + n + " STRUCT\r\n  field" + n + " DW ?\r\nrec" + n + " ENDS\r\n";
        // The label between the two carets is comment text until the COMMENT line is deleted,
        // which turns it into a symbol.
        text += "COMMENT ^ c" + n + "\r\nhidden" + n + ":\r\n^\r\n";
        text +=
            "%macro twice" + n + " 1\r\n  %define inner" + n + " 1\r\n%endmacro ; m" + n + "\r\n";
    }
    // The text ends without a line break, so the row that edits the end types one first.
    return text + "last_label:";
}

constexpr qsizetype kSliceBytes = 4096;

} // namespace

class TestSymbolFeeder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void afterEachPauseTheIndexHoldsTheTextsSymbols_data();
    void afterEachPauseTheIndexHoldsTheTextsSymbols();

private:
    QString path(const char* name) const { return QDir(m_folder->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestSymbolFeeder::init() {
    // Drops the NASM setting an earlier row may have written.
    TestSupport::clearProfile();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(TestSupport::writeFile(path("large.asm"), largeSource()));
    // Gives the include on the first line of large.asm a real file beside it.
    QVERIFY(TestSupport::writeFile(path("defs.inc"), "COUNT EQU 5\r\n"));
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestSymbolFeeder::cleanup() {
    QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
    m_dialogs.reset();
    m_folder.reset();
}

void TestSymbolFeeder::afterEachPauseTheIndexHoldsTheTextsSymbols_data() {
    QTest::addColumn<bool>("nasm");
    // Where the caret goes: before the first such text, or "<end>".
    QTest::addColumn<QByteArray>("at");
    // Whole lines deleted from the caret's line on, before any typing.
    QTest::addColumn<int>("deleteLines");
    // Typed at the caret, "\n" as Return; the feeder is told to send the text after the first
    // key when flushAfterOne is set, so that the rest is typed while the index reads it.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("flushAfterOne");
    QTest::addColumn<bool>("undo");

    // The caret lands between "proc" and "200", giving procx200 PROC while the ENDP line still
    // says proc200.
    QTest::newRow("typing inside a procedure's name")
        << false << QByteArray("200 PROC") << 0 << "x" << false << false;
    // All blocks share the same @@here line, so the search text runs on into the next line to pick
    // block 205.
    QTest::newRow("typing a label inside a procedure")
        << false << QByteArray("@@here: nop\r\nproc205 ENDP") << 0 << "inside: " << false << false;
    QTest::newRow("adding lines") << false << QByteArray("proc300 ENDP") << 0 << "added:\n\n"
                                  << false << false;
    // Six lines are the four of proc250 and the first two of rec250, which leaves an ENDS without
    // its STRUCT.
    QTest::newRow("removing lines")
        << false << QByteArray("proc250 PROC") << 6 << QString() << false << false;
    QTest::newRow("deleting an ENDP line")
        << false << QByteArray("proc210 ENDP") << 1 << QString() << false << false;
    QTest::newRow("deleting a PROC line")
        << false << QByteArray("proc220 PROC") << 1 << QString() << false << false;
    QTest::newRow("deleting an ENDS line")
        << false << QByteArray("rec230 ENDS") << 1 << QString() << false << false;
    QTest::newRow("deleting a COMMENT line")
        << false << QByteArray("COMMENT ^ c240") << 1 << QString() << false << false;
    QTest::newRow("deleting a %macro line")
        << true << QByteArray("%macro twice250") << 1 << QString() << false << false;
    QTest::newRow("deleting a %endmacro line")
        << true << QByteArray("%endmacro ; m260") << 1 << QString() << false << false;
    QTest::newRow("a change at the first line")
        << false << QByteArray("include") << 0 << "first: " << false << false;
    QTest::newRow("a change at the last line")
        << false << QByteArray("<end>") << 0 << "\nvery_last:" << false << false;
    // Eight lines reach through the procedure and the structure to the COMMENT line, so hidden270
    // is laid bare and must be hidden again by the undo.
    QTest::newRow("undo of deleted lines")
        << false << QByteArray("proc270 PROC") << 8 << QString() << false << true;
    QTest::newRow("typing while the index reads the text")
        << false << QByteArray("proc280 PROC") << 0 << "ab:\n"
        << true << false;
}

// The index's symbols for the document, once typing pauses, are those a whole read of the
// document's text gives, however the text was changed.
void TestSymbolFeeder::afterEachPauseTheIndexHoldsTheTextsSymbols() {
    QFETCH(bool, nasm);
    QFETCH(QByteArray, at);
    QFETCH(int, deleteLines);
    QFETCH(QString, typed);
    QFETCH(bool, flushAfterOne);
    QFETCH(bool, undo);
    if (nasm)
        ProfileKeys::akind.write(ProfileKeys::kAssemblerNasm);
    TestSupport::StartedApp started;
    QVERIFY(started.started());
    started.frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&started.frame()));
    CKeltoApp& app = started.app();
    // Set before opening, so that the first read of the text is sliced as well.
    app.symbols().setSliceBytes(kSliceBytes);
    CKeltoDoc* document = app.documents().OpenDocumentFile(path("large.asm"));
    QVERIFY(document);
    CKeltoView* view = document->view();
    QVERIFY(view->content().size() > 4 * kSliceBytes);
    const SymbolIndex& index = app.symbols();
    const QString file = SymbolIndex::normalPath(path("large.asm"));
    const SymbolReader::Options options = SymbolTestSupport::options(
        nasm ? SymbolReader::Dialect::Nasm : SymbolReader::Dialect::Kelto);
    // Reads the view's text at the moment of the call, so the same lambda serves before and after
    // the edit.
    const auto wholeRead = [&] {
        return SymbolTestSupport::describe(SymbolReader::read(view->content(), options));
    };
    const QStringList before = wholeRead();
    // The edit must meet a filled index; otherwise a first read of the edited text could pass the
    // test.
    QTRY_COMPARE_WITH_TIMEOUT(SymbolTestSupport::describe(index.symbolsOf(file)), before, 20000);

    const QByteArray text = view->content();
    const qsizetype position = at == "<end>" ? text.size() : text.indexOf(at);
    // A search text that is not found gives -1 and fails here instead of moving the caret
    // elsewhere.
    QVERIFY(position >= 0);
    view->setFocus();
    if (deleteLines > 0) {
        const int line = view->LineFromChar(int(position));
        // Selects from the start of one line to the start of another, so the line breaks go too.
        view->SetSel(view->LineIndex(line), view->LineIndex(line + deleteLines));
        QTest::keyClick(view, Qt::Key_Delete);
    } else {
        view->SetSel(int(position), int(position));
    }
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (typed[i] == '\n')
            QTest::keyClick(view, Qt::Key_Return);
        else
            QTest::keyClicks(view, typed.mid(i, 1));
        if (i == 0 && flushAfterOne)
            app.symbolFeeder().flush();
    }
    if (undo)
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    const QStringList after = wholeRead();
    // Without a change in the symbols the wait below could succeed on the old index. After an undo
    // they must equal the first ones.
    QCOMPARE(after != before, !undo);
    QTRY_COMPARE_WITH_TIMEOUT(SymbolTestSupport::describe(index.symbolsOf(file)), after, 20000);
    QTRY_VERIFY(!index.isBusy());
    // Compared again once the index is idle, as a read still under way could have replaced a
    // matching result.
    QCOMPARE(SymbolTestSupport::describe(index.symbolsOf(file)), after);
    // The index hands out includes by a call of their own, so their targets and order are checked
    // too.
    QStringList includes;
    for (const SymbolIndex::Include& include : index.includesOf(file))
        includes << include.target;
    QStringList included;
    for (const Symbol& symbol : SymbolReader::read(view->content(), options))
        if (symbol.kind == SymbolKind::Include)
            included << symbol.includeTarget;
    QCOMPARE(includes, included);
}

VKELTO_TEST_MAIN(TestSymbolFeeder)
#include "tst_symbolfeeder.moc"

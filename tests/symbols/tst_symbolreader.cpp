/*
 * Runs assembler source through SymbolReader and compares the symbols it finds with expected text.
 * Qt Test calls each test once per row of the matching _data slot, and describe() flattens the
 * symbol list into strings, so a whole result is compared at once. One table covers the forms that
 * do or do not define a symbol in the two dialects, another the byte size worked out for data. The
 * last test feeds the same kind of text through a Stream in pieces and requires the result of a
 * single read. No state is shared between the tests.
 */
#include <QtTest>

#include "SymbolTestSupport.h"
#include "TestSupport.h"
#include "symbols/SymbolReader.h"

using SymbolReader::Dialect;
using SymbolTestSupport::describe;

// QTest columns and QFETCH carry their values in QVariant, which has to know the enum as a
// metatype.
Q_DECLARE_METATYPE(SymbolReader::Dialect)

class TestSymbolReader : public QObject {
    Q_OBJECT
private slots:
    void definitions_data();
    void definitions();
    void dataSizes_data();
    void dataSizes();
    void withoutKeywordsEveryWordMayBeAName();
    void piecesCutAnywhereReadAsTheWholeText_data();
    void piecesCutAnywhereReadAsTheWholeText();
};

// Each expected string reads "kind name line:column", both counted from 0, followed by what
// applies: end= is the line that closes a block, value= the text of an equate, size= a number of
// bytes, target= the included file.
void TestSymbolReader::definitions_data() {
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("expected");
    const Dialect kelto = Dialect::Kelto;
    const Dialect nasm = Dialect::Nasm;

    QTest::newRow("label") << kelto << QByteArray("start:\n") << QStringList{"label start 0:0"};
    // The column is that of the name, not of the line's start: three blanks come first, so 1:3.
    QTest::newRow("indented label before an instruction")
        << kelto << QByteArray("nop\n   again: mov ax, 1\n") << QStringList{"label again 1:3"};
    QTest::newRow("label spelling kept")
        << kelto << QByteArray("MyLabel:") << QStringList{"label MyLabel 0:0"};
    // A colon alone does not make a label. ES and ds are in the keyword list that
    // SymbolTestSupport::options() supplies; without that list ES would be taken for a label, as
    // withoutKeywordsEveryWordMayBeAName() shows.
    QTest::newRow("segment override is no label")
        << kelto << QByteArray("ES: movsb\n  mov ax, ds:[bx]\n") << QStringList{};
    QTest::newRow("keyword is no name")
        << kelto << QByteArray("mov EQU 5\nAX DB 1\nnear PROC\n") << QStringList{};
    QTest::newRow("number is no name") << kelto << QByteArray("1abc:\n10 EQU 3\n") << QStringList{};
    QTest::newRow("procedure near") << kelto << QByteArray("main PROC NEAR\n  ret\nmain ENDP\n")
                                    << QStringList{"procedure main 0:0 end=2"};
    // Draw and DRAW must match regardless of case, yet the symbol keeps the spelling of its
    // definition.
    QTest::newRow("procedure far, ENDP in other case")
        << kelto << QByteArray("Draw proc far\n  retf\nDRAW endp\n")
        << QStringList{"procedure Draw 0:0 end=2"};
    QTest::newRow("nested procedures")
        << kelto << QByteArray("outer PROC\ninner PROC\ninner ENDP\nouter ENDP\n")
        << QStringList{"procedure outer 0:0 end=3", "procedure inner 1:0 end=2"};
    QTest::newRow("ENDP without a name closes the innermost")
        << kelto << QByteArray("outer PROC\ninner PROC\nENDP\nENDP\n")
        << QStringList{"procedure outer 0:0 end=3", "procedure inner 1:0 end=2"};
    // An ENDP with another name must not close the open procedure; end=-1 says that no closing
    // line was found.
    QTest::newRow("PROC without ENDP stays open")
        << kelto << QByteArray("main PROC\n  ret\nother ENDP\n")
        << QStringList{"procedure main 0:0 end=-1"};
    QTest::newRow("equate") << kelto << QByteArray("CR      EQU 13          ; carriage return\n")
                            << QStringList{"equate CR 0:0 value=13"};
    // The value is the source text, not a computed result: "5 * 2" stays as it is, and does not
    // become 10.
    QTest::newRow("equate by =") << kelto << QByteArray("Count = 5 * 2\n")
                                 << QStringList{"equate Count 0:0 value=5 * 2"};
    // Five bytes for 'Hello', one each for 13, 10 and '$', which makes 8.
    QTest::newRow("data") << kelto << QByteArray("message db 'Hello', 13, 10, '$'\n")
                          << QStringList{"data message 0:0 size=8"};
    // The directive after the colon decides, so this gives one data symbol and no label beside it:
    // two characters and a zero are 3 bytes.
    QTest::newRow("label on data is data")
        << kelto << QByteArray("msg: db 'hi', 0\n") << QStringList{"data msg 0:0 size=3"};
    // Fields are symbols of their own, listed after the structure that holds them.
    QTest::newRow("structure with fields")
        << kelto << QByteArray("Point STRUCT\n  x DW ?\n  y DW ?\nPoint ENDS\n")
        << QStringList{"structure Point 0:0 end=3", "data x 1:2 size=2", "data y 2:2 size=2"};
    QTest::newRow("include") << kelto
                             << QByteArray(
                                    "include keltoc.inc        ; include standard includes\n")
                             << QStringList{"include  0:8 target=keltoc.inc"};
    // An include has no name, hence the two blanks in the expected text, and its position is that
    // of the file name: column 9 lies just after the opening quote. Inside quotes a semicolon
    // starts no comment and a blank does not end the name.
    QTest::newRow("include quoted, upper case")
        << kelto << QByteArray("INCLUDE \"my file;1.inc\"\n")
        << QStringList{"include  0:9 target=my file;1.inc"};
    QTest::newRow("include with DOS folder") << kelto << QByteArray("include inc\\video.inc\n")
                                             << QStringList{"include  0:8 target=inc\\video.inc"};
    QTest::newRow("include without a name")
        << kelto << QByteArray("include ; none\n") << QStringList{};
    QTest::newRow("comments define nothing")
        << kelto << QByteArray("; start:\n  mov ax, 1 ; x EQU 5\n;y PROC\n") << QStringList{};
    // The semicolon in 'a;b' belongs to the string, so the size is 3 + 1 = 4, while z: after the
    // real comment sign is ignored.
    QTest::newRow("strings define nothing")
        << kelto << QByteArray("  db 'x: ', \"y:\"\ntext DB 'a;b', 0 ; z:\n")
        << QStringList{"data text 1:0 size=4"};
    // The first character after COMMENT is the delimiter. The line on which it appears again still
    // belongs to the block, so "still PROC" defines nothing.
    QTest::newRow("COMMENT block")
        << kelto << QByteArray("COMMENT ! notes\nhidden:\nstill PROC !\nafter:\n")
        << QStringList{"label after 3:0"};
    QTest::newRow("COMMENT on one line")
        << kelto << QByteArray("COMMENT * short * \nafter:\n") << QStringList{"label after 1:0"};
    // CR LF counts as one line end, a lone CR or LF as one each. The empty line is number 3, which
    // puts d on 4, and d needs no line end after it.
    QTest::newRow("every kind of line break")
        << kelto << QByteArray("a:\r\nb:\rc:\n\nd:")
        << QStringList{"label a 0:0", "label b 1:0", "label c 2:0", "label d 4:0"};
    QTest::newRow("NASM forms are not KELTO's")
        << kelto << QByteArray("%define X 1\n%include \"io.inc\"\nbuf resb 64\n") << QStringList{};
    QTest::newRow("NASM define, macro, include")
        << nasm
        << QByteArray("%define BUFSIZE 64\n%macro print 1\n  nop\n%endmacro\n"
                      "%include \"io.inc\"\n")
        << QStringList{"equate BUFSIZE 0:8 value=64", "macro print 1:7 end=3",
                       "include  4:10 target=io.inc"};
    // resw reserves words, so 8 of them are 16 bytes. In backquotes NASM reads \n as one
    // character: a, the line feed and the 0 make 3 bytes.
    QTest::newRow("NASM labels, equ, reservations")
        << nasm
        << QByteArray("_start:\n.loop: jmp .loop\nLEN equ 10\nbuf resw 8\nmsg: db `a\\n`, 0\n")
        << QStringList{"label _start 0:0", "label .loop 1:0", "equate LEN 2:0 value=10",
                       "data buf 3:0 size=16", "data msg 4:0 size=3"};
    QTest::newRow("NASM keeps KELTO's forms")
        << nasm << QByteArray("main PROC\nmain ENDP\ninclude a.inc\n")
        << QStringList{"procedure main 0:0 end=1", "include  2:8 target=a.inc"};
}

void TestSymbolReader::definitions() {
    QFETCH(Dialect, dialect);
    QFETCH(QByteArray, source);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(SymbolReader::read(source, SymbolTestSupport::options(dialect))), expected);
}

// The size is in bytes, and -1 stands for a size that cannot be worked out from the line alone.
void TestSymbolReader::dataSizes_data() {
    QTest::addColumn<QByteArray>("operands");
    QTest::addColumn<qint64>("size");
    QTest::newRow("bytes") << QByteArray("DB 1, 2, 3") << qint64(3);
    QTest::newRow("words") << QByteArray("DW 1, 2, 3") << qint64(6);
    QTest::newRow("double word unset") << QByteArray("dd ?") << qint64(4);
    QTest::newRow("quad word") << QByteArray("DQ 0") << qint64(8);
    QTest::newRow("expression is one value") << QByteArray("DW offset x + 2") << qint64(2);
    // Characters are packed into a word, so 'AB' fills one word and not two.
    QTest::newRow("word string") << QByteArray("DW 'AB'") << qint64(2);
    // A quote written twice inside the string is one character: i, t, ' and s.
    QTest::newRow("doubled quote") << QByteArray("DB 'it''s'") << qint64(4);
    QTest::newRow("hexadecimal count") << QByteArray("DB 20h DUP (0)") << qint64(32);
    // Count times values times width: 4 * 2 * 2 = 16.
    QTest::newRow("DUP of a list") << QByteArray("DW 4 DUP (1, 2)") << qint64(16);
    // The inner DUP gives 3 bytes, repeated twice is 6, and the last value adds 1.
    QTest::newRow("DUP inside DUP") << QByteArray("DB 2 DUP (3 DUP (?)), 1") << qint64(7);
    QTest::newRow("binary count") << QByteArray("DB 101b DUP(0)") << qint64(5);
    QTest::newRow("symbolic count") << QByteArray("DB n DUP (0)") << qint64(-1);
    QTest::newRow("empty operand") << QByteArray("DB 1,,2") << qint64(-1);
    QTest::newRow("no operands") << QByteArray("DB") << qint64(-1);
    QTest::newRow("storage") << QByteArray("DS 100") << qint64(100);
    QTest::newRow("storage by symbol") << QByteArray("DS SIZE") << qint64(-1);
    // The count does not fit a qint64, let alone multiplied by the eight bytes of a quad word. The
    // answer must be -1 and not a wrapped number.
    QTest::newRow("huge count") << QByteArray("DQ 0FFFFFFFFFFFFFFFFFh DUP (0)") << qint64(-1);
}

void TestSymbolReader::dataSizes() {
    QFETCH(QByteArray, operands);
    QFETCH(qint64, size);
    const QList<Symbol> symbols =
        SymbolReader::read("name " + operands, SymbolTestSupport::options(Dialect::Kelto));
    // A size that is unknown must not cost the symbol itself: rows with -1 also expect one data
    // symbol. The count is checked first because a failed QCOMPARE leaves the function before
    // symbols[0] is touched.
    QCOMPARE(symbols.size(), 1);
    QCOMPARE(symbols[0].kind, SymbolKind::Data);
    QCOMPARE(symbols[0].size, size);
}

void TestSymbolReader::withoutKeywordsEveryWordMayBeAName() {
    // With default options there is no keyword list, so the text that gives no label in
    // definitions() gives one here.
    QCOMPARE(describe(SymbolReader::read("ES: movsb\n")), QStringList{"label ES 0:0"});
}

void TestSymbolReader::piecesCutAnywhereReadAsTheWholeText_data() {
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QByteArray>("source");
    // Cuts can fall between a CR and its LF or between PROC and its ENDP, and the last label is
    // ended by the end of the text instead of a line break.
    QTest::newRow("CR LF lines, a block across them")
        << Dialect::Kelto << QByteArray("main PROC\r\ninner:\r\n  ret\r\nmain ENDP\r\nlast:");
    QTest::newRow("CR only, and an empty line")
        << Dialect::Kelto << QByteArray("one:\r\rtwo EQU 2\rthree DB 'abc'\r");
    QTest::newRow("LF after CR is one end, CR after LF two")
        << Dialect::Kelto << QByteArray("a:\r\nb:\n\rc:\n\r\nd:\n");
    QTest::newRow("COMMENT block")
        << Dialect::Kelto << QByteArray("COMMENT ^\nhidden:\n^ shown: nop\nafter:\n");
    QTest::newRow("NASM macro, define and include")
        << Dialect::Nasm
        << QByteArray("%macro twice 1\n  %define INNER 1\n%endmacro\n%include \"x.inc\"\n");
}

// Every cut of the text into two pieces, and pieces of one byte, give what the whole text gives.
void TestSymbolReader::piecesCutAnywhereReadAsTheWholeText() {
    QFETCH(Dialect, dialect);
    QFETCH(QByteArray, source);
    const SymbolReader::Options options = SymbolTestSupport::options(dialect);
    const QStringList whole = describe(SymbolReader::read(source, options));
    // Two empty results would compare equal, so a row that defines nothing would prove nothing.
    QVERIFY(!whole.isEmpty());
    const QByteArrayView text(source);
    // Both ends are included, so the first or the last piece is empty at the extremes.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        SymbolReader::Stream stream(options);
        stream.append(text.first(cut));
        // An empty piece must not disturb what the stream remembers, for example a CR at the end
        // of the first piece whose LF opens the next.
        stream.append({});
        stream.append(text.sliced(cut));
        QCOMPARE(describe(stream.finish()), whole);
    }
    // Here each view points at the loop's own copy of the character, valid just for that turn, so
    // the stream cannot rely on the caller's bytes after append() returns.
    SymbolReader::Stream bytes(options);
    for (const char c : text)
        bytes.append(QByteArrayView(&c, 1));
    QCOMPARE(describe(bytes.finish()), whole);
}

// Q_OBJECT in a .cpp file needs the code moc generates for the class, which the .moc include below
// brings in.
VKELTO_LAYER_TEST_MAIN(TestSymbolReader)
#include "tst_symbolreader.moc"

/*
 * Pins down the assembler keyword table, the NASM words added to it, two character classes and the
 * colour palette. The table's size, its group counts and the rows at the group edges are checked
 * against fixed numbers that depend on one another, so adding one row shifts several of them.
 * Lookups go through categoryOf, where -1 stands for no match, with and without the NASM dialect.
 * A slot ending in _data fills the rows that Qt Test then feeds one by one to the slot of the same
 * name.
 */
#include <QtTest>

#include "TestSupport.h"
#include "editor/ColorPalette.h"
#include "editor/KeywordTable.h"

class TestKeywordTable : public QObject {
    Q_OBJECT
private slots:
    void rowsAreGroupedByCategoryWithTheirFlags();
    void textsAreUpperCaseAndShort();
    void groupBoundaries_data();
    void groupBoundaries();
    void lookup_data();
    void lookup();
    void nasmLookup_data();
    void nasmLookup();
    void nasmLeavesEveryTableWordItsCategory();
    void nasmWordsAreNewUpperCaseWords();
    void characterClasses_data();
    void characterClasses();
    void paletteColours_data();
    void paletteColours();
    void paletteNames();
};

void TestKeywordTable::rowsAreGroupedByCategoryWithTheirFlags() {
    const auto rows = KeywordTable::rows();
    // 61 directives, 378 instructions, 58 registers and 4 symbols make 501 rows, and the end row
    // is the 502nd.
    QCOMPARE(rows.size(), size_t(502));
    QVERIFY(KeywordTable::isEndRow(rows.back()));
    QCOMPARE(rows.back().category, 0);
    QCOMPARE(rows.back().flag, 0);
    int counts[5] = {};
    // Starting at 1 makes a row with category 0 fail the order check before it is counted, so
    // counts[0] stays unused. Category 0 belongs to the end row alone.
    int previous = 1;
    // Leaves out the end row, whose category 0 would break the rising order.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        QVERIFY2(!KeywordTable::isEndRow(rows[i]), rows[i].text);
        QVERIFY(rows[i].category >= previous); // grouped, in category order
        previous = rows[i].category;
        ++counts[rows[i].category];
        // Symbols carry flag 0, the other three categories flag 2.
        QCOMPARE(rows[i].flag, rows[i].category == KeywordTable::kSymbol ? 0 : 2);
    }
    QCOMPARE(counts[1], 61);
    QCOMPARE(counts[2], 378);
    QCOMPARE(counts[3], 58);
    QCOMPARE(counts[4], 4);
}

// The loop takes in the end row as well, so its text has to meet the same two rules. Digits and
// punctuation have no upper case and pass unchanged, as in "[BX+SI]".
void TestKeywordTable::textsAreUpperCaseAndShort() {
    for (const KeywordTable::Row& row : KeywordTable::rows()) {
        const QByteArray text(row.text);
        QVERIFY2(text.size() <= 9, row.text);
        QCOMPARE(text.toUpper(), text);
    }
}

// The indexes follow from the group counts: directives fill 0 to 60, instructions start at 61 and
// end at 61 + 378 - 1 = 438, registers run from 439 to 496, and symbols from 497 to 500. Index 501
// is the end row. A row added to one group moves the edges of the groups behind it.
void TestKeywordTable::groupBoundaries_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("first directive") << 0 << QByteArray("INCLUDE");
    QTest::newRow("last directive") << 60 << QByteArray("WORD");
    QTest::newRow("first instruction") << 61 << QByteArray("AAA");
    QTest::newRow("segment override among instructions") << 132 << QByteArray("CS:");
    QTest::newRow("last instruction") << 438 << QByteArray("XORW");
    QTest::newRow("first register") << 439 << QByteArray("AX");
    // Written as an offset into the registers: the 25th row of that group.
    QTest::newRow("bracketed pair") << 439 + 24 << QByteArray("[BX+SI]");
    QTest::newRow("last register") << 496 << QByteArray("%LINE");
    QTest::newRow("symbols") << 497 << QByteArray("(");
    QTest::newRow("last symbol") << 500 << QByteArray("-");
}

void TestKeywordTable::groupBoundaries() {
    QFETCH(int, index);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray(KeywordTable::rows()[static_cast<size_t>(index)].text), text);
}

void TestKeywordTable::lookup_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("category");
    QTest::newRow("instruction") << QByteArray("MOV") << int(KeywordTable::kInstruction);
    QTest::newRow("register") << QByteArray("EAX") << int(KeywordTable::kRegister);
    QTest::newRow("directive") << QByteArray(".MODEL") << int(KeywordTable::kDirective);
    // A word gets a single category from the lookup, and for ST that has to be the directive, not
    // the register.
    QTest::newRow("ST is first a directive") << QByteArray("ST") << int(KeywordTable::kDirective);
    QTest::newRow("lower case never matches") << QByteArray("mov") << -1;
    QTest::newRow("prefix of a keyword") << QByteArray("MO") << -1;
    QTest::newRow("longer than a keyword") << QByteArray("MOVE") << -1;
    // A null QByteArray still gives a valid pointer with size 0, so the lookup receives an empty
    // view.
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestKeywordTable::lookup() {
    QFETCH(QByteArray, word);
    QFETCH(int, category);
    // The view is built from pointer and size, so the length comes from the test row and not from
    // a search for the terminating zero.
    QCOMPARE(KeywordTable::categoryOf(std::string_view(word.constData(), size_t(word.size()))),
             category);
}

// Each word has two expected categories, one per dialect. A word that NASM adds goes from -1 to
// directive, while a word the table already holds keeps its category in both columns.
void TestKeywordTable::nasmLookup_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("kelto");
    QTest::addColumn<int>("nasm");
    const int directive = KeywordTable::kDirective;
    QTest::newRow("section") << QByteArray("SECTION") << -1 << directive;
    QTest::newRow("segment") << QByteArray("SEGMENT") << -1 << directive;
    QTest::newRow("bits") << QByteArray("BITS") << -1 << directive;
    QTest::newRow("times") << QByteArray("TIMES") << -1 << directive;
    QTest::newRow("resq") << QByteArray("RESQ") << -1 << directive;
    QTest::newRow("incbin") << QByteArray("INCBIN") << -1 << directive;
    QTest::newRow("global") << QByteArray("GLOBAL") << -1 << directive;
    QTest::newRow("extern") << QByteArray("EXTERN") << -1 << directive;
    QTest::newRow("cpu") << QByteArray("CPU") << -1 << directive;
    QTest::newRow("define") << QByteArray("%DEFINE") << -1 << directive;
    QTest::newRow("macro") << QByteArray("%MACRO") << -1 << directive;
    QTest::newRow("endmacro") << QByteArray("%ENDMACRO") << -1 << directive;
    QTest::newRow("include") << QByteArray("%INCLUDE") << -1 << directive;
    QTest::newRow("ifdef") << QByteArray("%IFDEF") << -1 << directive;
    QTest::newRow("endif") << QByteArray("%ENDIF") << -1 << directive;
    QTest::newRow("assign") << QByteArray("%ASSIGN") << -1 << directive;
    QTest::newRow("rep") << QByteArray("%REP") << -1 << directive;
    QTest::newRow("endrep") << QByteArray("%ENDREP") << -1 << directive;
    QTest::newRow("table's equ") << QByteArray("EQU") << directive << directive;
    // Here the table wins over what the word means to NASM, where ORG is a directive.
    QTest::newRow("table's org stays an instruction")
        << QByteArray("ORG") << int(KeywordTable::kInstruction) << int(KeywordTable::kInstruction);
    QTest::newRow("table's %line stays a register")
        << QByteArray("%LINE") << int(KeywordTable::kRegister) << int(KeywordTable::kRegister);
    QTest::newRow("lower case never matches") << QByteArray("section") << -1 << -1;
    QTest::newRow("prefix of a NASM word") << QByteArray("%DEF") << -1 << -1;
}

// QTEST compares a value with the column of the given name. Checking the call without a dialect
// and the one with Kelto against the same column fixes Kelto as the default.
void TestKeywordTable::nasmLookup() {
    QFETCH(QByteArray, word);
    const std::string_view text(word.constData(), size_t(word.size()));
    QTEST(KeywordTable::categoryOf(text), "kelto");
    QTEST(KeywordTable::categoryOf(text, KeywordTable::Dialect::Kelto), "kelto");
    QTEST(KeywordTable::categoryOf(text, KeywordTable::Dialect::Nasm), "nasm");
}

// Goes through the whole table, where nasmLookup samples only a few of its words. Together with
// nasmWordsAreNewUpperCaseWords it keeps the two word lists apart from both sides.
void TestKeywordTable::nasmLeavesEveryTableWordItsCategory() {
    const auto rows = KeywordTable::rows();
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const std::string_view text = rows[i].text;
        QVERIFY2(KeywordTable::categoryOf(text, KeywordTable::Dialect::Nasm) ==
                     KeywordTable::categoryOf(text),
                 rows[i].text);
    }
}

void TestKeywordTable::nasmWordsAreNewUpperCaseWords() {
    const auto words = KeywordTable::nasmDirectives();
    // Keeps the loop below from passing just because the list is empty or nearly so.
    QVERIFY(words.size() > 50);
    for (const std::string_view word : words) {
        const QByteArray text(word.data(), qsizetype(word.size()));
        QCOMPARE(KeywordTable::categoryOf(word), -1); // the table does not know it
        QCOMPARE(text.toUpper(), text);
        // A listed word containing a colon or a bracket, for instance, fails here, as
        // characterClasses expects neither to be a word character.
        for (const char c : word)
            QVERIFY2(KeywordTable::isWordCharacter(c), text.constData());
        // The word finds itself once, so a count of 2 means that it is listed twice.
        QCOMPARE(std::count(words.begin(), words.end(), word), std::ptrdiff_t(1));
    }
}

// A character can belong to neither class, as tab and colon do, but no row expects both.
// Lower-case letters are outside the word class, in line with the lookups that refuse "mov" and
// "section".
void TestKeywordTable::characterClasses_data() {
    QTest::addColumn<char>("c");
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("separator");
    QTest::newRow("percent") << '%' << true << false;
    QTest::newRow("full stop") << '.' << true << false;
    QTest::newRow("digit") << '7' << true << false;
    QTest::newRow("upper-case letter") << 'Q' << true << false;
    QTest::newRow("underscore") << '_' << true << false;
    QTest::newRow("lower-case letter") << 'q' << false << false;
    QTest::newRow("space") << ' ' << false << true;
    QTest::newRow("comma") << ',' << false << true;
    QTest::newRow("tab") << '\t' << false << false;
    QTest::newRow("colon") << ':' << false << false;
    QTest::newRow("bracket") << '[' << false << false;
    // Where char is signed this is -60, so the class checks must cope with negative values.
    QTest::newRow("above 127") << char(0xC4) << false << false;
}

void TestKeywordTable::characterClasses() {
    QFETCH(char, c);
    QFETCH(bool, word);
    QFETCH(bool, separator);
    QCOMPARE(KeywordTable::isWordCharacter(c), word);
    QCOMPARE(KeywordTable::isSeparator(c), separator);
}

// Colours hold red in the low byte, then green, then blue. Light brown, 0x2A2AA6, is therefore red
// A6, green 2A and blue 2A, and yellow, 0x00FFFF, is full red and green without blue.
void TestKeywordTable::paletteColours_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("color");
    QTest::newRow("black") << 0 << 0x000000u;
    QTest::newRow("bright red is red in the low byte") << 1 << 0x0000FFu;
    QTest::newRow("light brown") << 3 << 0x2A2AA6u;
    QTest::newRow("bright blue") << 4 << 0xFF0000u;
    QTest::newRow("gray is the lighter grey") << 7 << 0xC0C0C0u;
    QTest::newRow("light gray is the darker grey") << 8 << 0x545454u;
    QTest::newRow("yellow") << 11 << 0x00FFFFu;
    QTest::newRow("cyan") << 14 << 0x888800u;
    QTest::newRow("white, not offered by name") << 15 << 0xFFFFFFu;
    // The palette ends at index 15. Any index outside 0 to 15 that is tried here has to give
    // black, not a read past the colours.
    QTest::newRow("past the palette is black") << 16 << 0u;
    QTest::newRow("negative is black") << -1 << 0u;
    QTest::newRow("a stored byte far out") << 200 << 0u;
}

void TestKeywordTable::paletteColours() {
    QFETCH(int, index);
    QFETCH(uint, color);
    QCOMPARE(uint(ColorPalette::color(index)), color);
}

// The order matters as much as the words: a name's place in the list is its colour index, so
// "yellow" in place 11 goes with 0x00FFFF above. The 15 names cover indexes 0 to 14, which leaves
// white without one.
void TestKeywordTable::paletteNames() {
    QCOMPARE(ColorPalette::names(),
             QStringList({"black", "bright red", "bright green", "light brown", "bright blue",
                          "purple", "bright cyan", "gray", "light gray", "red", "green", "yellow",
                          "blue", "magenta", "cyan"}));
}

VKELTO_LAYER_TEST_MAIN(TestKeywordTable)
#include "tst_keywordtable.moc"

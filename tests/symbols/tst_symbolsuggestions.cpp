/*
 * Checks how SymbolSuggestions measures the difference between two words and which known names it
 * proposes for a mistyped one. The distance table fixes the cost of single slips; the closest
 * table builds on it and fixes the cut-off, the order and the number of proposals. Both work on
 * plain strings, with no application or shared state.
 */
#include <QtTest>

#include "TestSupport.h"
#include "symbols/SymbolSuggestions.h"

class TestSymbolSuggestions : public QObject {
    Q_OBJECT
private slots:
    void distance_data();
    void distance();
    void closest_data();
    void closest();
};

void TestSymbolSuggestions::distance_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("distance");
    QTest::newRow("same") << "message"
                          << "message" << 0;
    QTest::newRow("case ignored") << "Message"
                                  << "MESSAGE" << 0;
    QTest::newRow("one left out") << "mesage"
                                  << "message" << 1;
    QTest::newRow("one too many") << "messsage"
                                  << "message" << 1;
    QTest::newRow("one wrong") << "massage"
                               << "message" << 1;
    // Swapping neighbours costs 1. Counted as two wrong letters it would cost 2.
    QTest::newRow("neighbours swapped") << "mesasge"
                                        << "message" << 1;
    QTest::newRow("against nothing") << ""
                                     << "abc" << 3;
    QTest::newRow("nothing alike") << "abc"
                                   << "xyz" << 3;
}

void TestSymbolSuggestions::distance() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, distance);
    QCOMPARE(SymbolSuggestions::distance(a, b), distance);
    // The order of the two words must not matter, so each row is also checked the other way round.
    QCOMPARE(SymbolSuggestions::distance(b, a), distance);
}

void TestSymbolSuggestions::closest_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    const QStringList dos{"DOS_PRINT_STRING", "DOS_READ_STRING", "DOS_WRITE_CHAR", "DOS_INT",
                          "DOS_EXIT"};
    QTest::newRow("a slip of the fingers")
        << "DOS_PRNT_STRING" << dos << QStringList{"DOS_PRINT_STRING"};
    QTest::newRow("lower case, spelling of the source kept")
        << "dos_exti" << dos << QStringList{"DOS_EXIT"};
    // loop12, Loop1 and loop3 are each one slip away, so the alphabet orders them. lop lacks two
    // characters of loop2, and a distance of 2 is too far for a word of five.
    QTest::newRow("closest first, then alphabetical")
        << "loop2" << QStringList{"loop12", "Loop1", "loop3", "lop"}
        << QStringList{"Loop1", "loop12", "loop3"};
    QTest::newRow("longer word, more slips")
        << "DOS_RAED_STRNG" << dos << QStringList{"DOS_READ_STRING"};
    // All four names are at distance 1, so the limit alone drops "af", the last in order.
    QTest::newRow("at most three")
        << "ab" << QStringList{"ac", "ad", "ae", "af"} << QStringList{"ac", "ad", "ae"};
    QTest::newRow("nothing near") << "count" << dos << QStringList{};
    QTest::newRow("no names") << "count" << QStringList{} << QStringList{};
}

void TestSymbolSuggestions::closest() {
    QFETCH(QString, word);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QCOMPARE(SymbolSuggestions::closest(word, names), expected);
}

VKELTO_LAYER_TEST_MAIN(TestSymbolSuggestions)
#include "tst_symbolsuggestions.moc"

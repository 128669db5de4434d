/*
 * Checks how the versions file is cut into lines and how one line is cut into product, version,
 * date and comments. Both tests are table driven, and each row states an input next to the exact
 * result, so padding blanks and half fields count.
 */
#include <QtTest>

#include "TestSupport.h"
#include "internet/VersionFile.h"

using VersionFile::Product;

Q_DECLARE_METATYPE(VersionFile::Product)

class TestVersionFile : public QObject {
    Q_OBJECT
private slots:
    void readLine_data();
    void readLine();
    void lines_data();
    void lines();
};

void TestVersionFile::readLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<Product>("product");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("comments");

    // Keys are compared over 16 characters, trailing blanks included, hence 10 blanks after the
    // first name and 11 after the second.
    const QString environment = "vkelto          ";
    const QString assembler = "kelto           ";
    QTest::newRow("environment line")
        << environment + "1.02.00 01-Jan-02first release" << Product::Environment << "1.02.00 "
        << "01-Jan-02"
        << "first release";
    // Key, version and date take up 33 characters, and what follows is comment text as it stands,
    // so the two blanks stay.
    QTest::newRow("assembler line")
        << assembler + "3.10    15-Mar-03  two blanks kept" << Product::Assembler << "3.10    "
        << "15-Mar-03"
        << "  two blanks kept";
    QTest::newRow("key alone empties the fields") << environment << Product::Environment << ""
                                                  << ""
                                                  << "";
    QTest::newRow("cut inside the version") << assembler + "1.2" << Product::Assembler << "1.2"
                                            << ""
                                            << "";
    // A line may stop anywhere: the five characters present of the date come back as they are.
    QTest::newRow("cut inside the date")
        << environment + "0.15.00 22-De" << Product::Environment << "0.15.00 "
        << "22-De"
        << "";
    QTest::newRow("key in capitals") << "VKELTO          1.02.00 01-Jan-02x" << Product::None << ""
                                     << ""
                                     << "";
    // With 9 blanks the key is 15 characters long, and the 1 of the version falls in its sixteenth
    // place, so nothing matches.
    QTest::newRow("key with one blank too few")
        << "vkelto         1.02.00 01-Jan-02x" << Product::None << ""
        << ""
        << "";
    QTest::newRow("shorter than a key") << "kelto" << Product::None << ""
                                        << ""
                                        << "";
    QTest::newRow("other product") << "kdump           1.00    01-Jan-02" << Product::None << ""
                                   << ""
                                   << "";
    QTest::newRow("empty line") << "" << Product::None << ""
                                << ""
                                << "";
}

void TestVersionFile::readLine() {
    QFETCH(QString, line);
    QFETCH(Product, product);
    const VersionFile::Record record = VersionFile::readLine(line);
    QCOMPARE(record.product, product);
    QTEST(record.version, "version");
    QTEST(record.date, "date");
    QTEST(record.comments, "comments");
}

void TestVersionFile::lines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    // The break after b ends that line and starts no further one, so two lines come out, not
    // three.
    QTest::newRow("line feeds") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("carriage returns and line feeds")
        << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("last line without a break") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\n\nx") << QStringList{"", "", "x"};
    // Bytes map one to one as Latin-1: three bytes give three characters, although they are not
    // valid UTF-8.
    QTest::newRow("8-bit characters one each")
        << QByteArray("\xe9t\xe9") << QStringList{QString::fromLatin1("\xe9t\xe9")};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestVersionFile::lines() {
    QFETCH(QByteArray, file);
    QTEST(VersionFile::lines(file), "expected");
}

VKELTO_LAYER_TEST_MAIN(TestVersionFile)
#include "tst_versionfile.moc"

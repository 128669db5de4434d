/*
 * Runs DataPaths::templateFolder in two ways: with both folders passed in, against small trees
 * made in a temporary folder, and with no arguments, against the real build tree. In the first way
 * the rows choose which folders exist, which brings out the order: includes under the install
 * folder, then share/vkelto/includes, then the first one again. The second way writes the fullpath
 * setting before it asks, and also checks that the template files are there.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "platform/DataPaths.h"
#include "platform/ProfileKeys.h"

// Where the project templates are taken from, in a build tree and in an installed tree.
class TestDataPaths : public QObject {
    Q_OBJECT

private slots:
    void choosesTemplateFolder_data();
    void choosesTemplateFolder();
    void buildTreeKeepsTemplatesBesideProgram();
};

void TestDataPaths::choosesTemplateFolder_data() {
    QTest::addColumn<QStringList>("folders"); // made under a fresh prefix
    QTest::addColumn<QString>("installFolder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("beside the program")
        << QStringList{"bin/includes", "share/vkelto/includes"} << "bin"
        << "bin/includes";
    QTest::newRow("installed") << QStringList{"bin", "share/vkelto/includes"} << "bin"
                               << "share/vkelto/includes";
    // The recorded install folder may differ from the running program's folder.
    QTest::newRow("install folder elsewhere")
        << QStringList{"bin", "old/includes", "share/vkelto/includes"} << "old"
        << "old/includes";
    // With no template folder on disk the answer is still a path, the one inside the install
    // folder, not an empty string.
    QTest::newRow("none there") << QStringList{"bin"} << "bin"
                                << "bin/includes";
}

void TestDataPaths::choosesTemplateFolder() {
    QFETCH(QStringList, folders);
    QFETCH(QString, installFolder);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    // The prefix is new for each row, so no folder of an earlier row can be found here.
    for (const QString& folder : folders)
        QVERIFY(QDir(prefix.path()).mkpath(folder));
    const QDir root(prefix.path());
    QCOMPARE(DataPaths::templateFolder(root.filePath(installFolder), root.filePath("bin")),
             root.filePath(expected));
}

void TestDataPaths::buildTreeKeepsTemplatesBesideProgram() {
    ProfileKeys::fullpath.write(QStringLiteral(VKELTO_BUILD_DIR));
    const QString folder = DataPaths::templateFolder();
    QCOMPARE(folder, QDir(QStringLiteral(VKELTO_BUILD_DIR)).filePath("includes"));
    for (const char* name : {"keltoc.inc", "keltoe.inc", "readme.txt"})
        QVERIFY2(QFileInfo(QDir(folder).filePath(name)).isFile(), name);
}

VKELTO_LAYER_TEST_MAIN(TestDataPaths)
#include "tst_datapaths.moc"

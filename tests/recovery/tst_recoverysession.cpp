/*
 * Covers writing a session into a folder and taking it back. One test makes the round trip through
 * write and take and then takes again; the other puts raw bytes where the session file belongs and
 * expects take to refuse them. Taking consumes the file in either case, so the same session cannot
 * be met twice.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "recovery/RecoverySession.h"

// The windows a hot exit leaves come back once, as they were written; a session file that is
// damaged, of another format or names something outside the recovery folder is refused with a
// reason that names it, and goes.
class TestRecoverySession : public QObject {
    Q_OBJECT

private slots:
    void takenOnceAsWritten();
    void refused_data();
    void refused();
};

void TestRecoverySession::takenOnceAsWritten() {
    QTemporaryDir folder;
    RecoverySession session;
    // An untitled window with a recovery file, then a saved document without one. The test creates
    // no file called 1-1-1.vkr, so take must accept the name alone.
    session.windows.push_back({"kelto3", true, 5, "1-1-1.vkr"});
    session.windows.push_back({"/src/main.asm", false, 120, ""});
    session.active = 1;
    session.workspacePath = "/src/project.klw";
    session.workspaceModified = true;
    session.workspaceRecord = QByteArray(10760, '\xDE');
    // An empty result means that the write succeeded.
    QCOMPARE(session.write(folder.path()), QString());
    QCOMPARE(
        TestSupport::readFile(QDir(folder.path()).filePath(RecoverySession::kWorkspaceFileName)),
        session.workspaceRecord);

    QString refusal;
    const std::optional<RecoverySession> taken = RecoverySession::take(folder.path(), &refusal);
    QVERIFY2(taken, qPrintable(refusal));
    QCOMPARE(taken->windows, session.windows);
    QCOMPARE(taken->active, 1);
    QCOMPARE(taken->workspacePath, session.workspacePath);
    QVERIFY(taken->workspaceModified);
    // Not set by the test: the taken session names the file the record was written to.
    QCOMPARE(taken->workspaceFile, RecoverySession::kWorkspaceFileName);
    // Restored once only.
    QVERIFY(!RecoverySession::take(folder.path(), &refusal));
    QVERIFY(!QFile::exists(QDir(folder.path()).filePath(RecoverySession::kFileName)));
}

void TestRecoverySession::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray window = R"({"name":"kelto1","untitled":true,"caret":0,"recovery":"%1"})";
    // The rest goes between the windows array and the closing brace, so it has to bring its own
    // leading comma.
    const auto session = [&](const QByteArray& windows, const QByteArray& rest = "") {
        return R"({"version":1,"active":0,"windows":[)" + windows + "]" + rest + "}";
    };
    QTest::newRow("not JSON") << QByteArray("{\"version\":1,\"windows\":[");
    QTest::newRow("another format") << QByteArray(R"({"version":2,"windows":[]})");
    QTest::newRow("recovery file outside the folder")
        << session(QByteArray(window).replace("%1", "../../elsewhere.vkr"));
    QTest::newRow("recovery file of another kind")
        << session(QByteArray(window).replace("%1", "passwd"));
    // An untitled window takes a plain caption, while a titled one, as in the next row, needs an
    // absolute path.
    QTest::newRow("caption with a path")
        << session(R"({"name":"../kelto1","untitled":true,"caret":0,"recovery":""})");
    QTest::newRow("relative file")
        << session(R"({"name":"main.asm","untitled":false,"caret":0,"recovery":""})");
    QTest::newRow("workspace record elsewhere")
        << session("", R"(,"workspacePath":"/p.klw","workspaceFile":"../p.klw")");
}

void TestRecoverySession::refused() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(RecoverySession::kFileName);
    QVERIFY(TestSupport::writeFile(path, bytes));
    QString refusal;
    QVERIFY(!RecoverySession::take(folder.path(), &refusal));
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(path)), qPrintable(refusal));
    QVERIFY(!QFile::exists(path));
}

VKELTO_TEST_MAIN(TestRecoverySession)
#include "tst_recoverysession.moc"

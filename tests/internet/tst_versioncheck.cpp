/*
 * Runs the version check command against a local HTTP server and looks at what its dialog shows,
 * from the consent question to the error reports. init writes the server's address to the profile
 * and then starts the application with one open document. A test sets the server's replies, queues
 * the answers for the message boxes and executes the command; runDialog hands the open dialog to
 * the test's steps, and getInfo, called from those steps, waits for a fetch to end. Most values
 * are copied out of the dialog and compared once the command has returned.
 */
#include <QtTest>

#include <QLineEdit>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>

#include "HttpTestServer.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/DocumentManager.h"
#include "internet/CAnimateCtrl.h"
#include "internet/CVersionCheckDlg.h"
#include "platform/ProfileKeys.h"

namespace {

constexpr const char* kVersionsPath = "/~vrl/docs/versions.txt";

// Columns are fixed: a key of 16 characters, a version of 8, a date of 9 and the rest of the line
// as comments. The first line thus splits into "1.02.00 ", "01-Jan-02" and "first release". The
// other lines cover a repeated key, a key in the wrong case and a line without a key.
const QByteArray kGoodFile = "vkelto          1.02.00 01-Jan-02first release\r\n"
                             "kelto           3.00    01-Feb-02replaced below\r\n"
                             "VKELTO          9.99.99 01-Jan-99capitals are another key\r\n"
                             "a line of something else\r\n"
                             "kelto           3.10    15-Mar-03second line wins\r\n";

// The order counts: fields() returns the texts in this order and the tests compare them by
// position, environment first.
const char* const kFieldIds[] = {
    CVersionCheckDlg::Control::EnvironmentVersion,  CVersionCheckDlg::Control::EnvironmentDate,
    CVersionCheckDlg::Control::EnvironmentComments, CVersionCheckDlg::Control::AssemblerVersion,
    CVersionCheckDlg::Control::AssemblerDate,       CVersionCheckDlg::Control::AssemblerComments};

// Tries a line edit first and a multi-line edit second. An id that names neither ends the whole
// test program, since qFatal does not return.
QString field(QDialog& dialog, const char* id) {
    if (auto* edit = dialog.findChild<QLineEdit*>(id))
        return edit->text();
    if (auto* edit = dialog.findChild<QPlainTextEdit*>(id))
        return edit->toPlainText();
    qFatal("no field %s", id);
}

bool isReadOnly(QDialog& dialog, const char* id) {
    if (auto* edit = dialog.findChild<QLineEdit*>(id))
        return edit->isReadOnly();
    return dialog.findChild<QPlainTextEdit*>(id)->isReadOnly();
}

QStringList fields(QDialog& dialog) {
    QStringList texts;
    for (const char* id : kFieldIds)
        texts << field(dialog, id);
    return texts;
}

int readOnlyCount(QDialog& dialog) {
    int count = 0;
    for (const char* id : kFieldIds)
        count += isReadOnly(dialog, id) ? 1 : 0;
    return count;
}

void press(QDialog& dialog, const char* id) {
    dialog.findChild<QPushButton*>(id)->click();
}

// The data function runs before init has made the row's server, so a row just names its failure
// and the test itself sets it up.
enum class Failure {
    Slow,
    Huge,
    Dropped,
    RedirectToFtp,
    RedirectLoop,
    Refused,
    NotAWebAddress,
    NotFound,
    ServerError
};

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void answeringNoOpensAndSendsNothing();
    void unavailableWithoutASourceWindow();
    void getInfoFillsBothGroups();
    void aFileWithoutKeysChangesNothing_data();
    void aFileWithoutKeysChangesNothing();
    void redirectOnTheWebIsFollowed();
    void animationMovesWhileTheFetchWaits();
    void escEnterAndTheCloseBoxFetch();
    void failedFetchEndsInTheErrorReport_data();
    void failedFetchEndsInTheErrorReport();

private:
    // Answers the consent question with Yes and works the dialog with the given steps; the
    // dialog is closed with "Close" afterwards.
    void runDialog(const std::function<void(CVersionCheckDlg&)>& steps,
                   const QList<UserDialogs::Answer>& laterAnswers = {});
    static bool getInfo(CVersionCheckDlg& dialog, const std::function<void()>& trigger = {});

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestSupport::StartedApp> m_app;
    std::unique_ptr<HttpTestServer> m_server;
};

void TestVersionCheck::init() {
    TestSupport::clearProfile();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_server = std::make_unique<HttpTestServer>();
    QVERIFY(m_server->isListening());
    // Written after the profile is cleared and before the application starts, so start-up sees
    // neither settings of an earlier test nor another address.
    ProfileKeys::VersionFileUrl.write(m_server->url(kVersionsPath));
    m_app = std::make_unique<TestSupport::StartedApp>();
    QVERIFY(m_app->started());
    // The command is disabled while no document is open.
    m_app->app().documents().OnFileNew();
}

void TestVersionCheck::cleanup() {
    // The application goes first, while the server and the scripted dialogs it may still use
    // exist.
    m_app.reset();
    m_server.reset();
    // The timeout is shared by the whole program; the slow server row shortens it, and later tests
    // would inherit that.
    VersionFetch::setTimeout(VersionFetch::kDefaultTimeout);
    QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join("; ")));
    m_dialogs.reset();
}

// Queues everything before executing the command, because the answers and the handler are used
// while execute runs: Yes goes to the consent question, and laterAnswers follow in the order
// given. The handler holds steps by reference, so it must not be called after runDialog has
// returned.
void TestVersionCheck::runDialog(const std::function<void(CVersionCheckDlg&)>& steps,
                                 const QList<UserDialogs::Answer>& laterAnswers) {
    m_dialogs->answer(UserDialogs::Answer::Yes);
    for (UserDialogs::Answer answer : laterAnswers)
        m_dialogs->answer(answer);
    m_dialogs->handleDialog([&steps](QDialog& dialog) {
        auto& check = static_cast<CVersionCheckDlg&>(dialog);
        check.show();
        steps(check);
        // Reached even if a QVERIFY in the steps fails, since that returns from the steps alone;
        // the failure stays recorded.
        press(dialog, CVersionCheckDlg::Control::Close);
        return dialog.result();
    });
    QVERIFY(TestSupport::currentApp()->router().execute(Cmd::CheckVersion));
    QCOMPARE(m_dialogs->dialogsShown, QStringList{CVersionCheckDlg::Control::Dialog});
}

// Starts a fetch with the trigger, or with the GetInfo button if none is given, and returns
// whether it ended within 10 seconds. The spy is made first and its count read before waiting:
// wait() notices just the signals emitted after it is called, so a fetch that ended inside the
// trigger would otherwise look like a timeout.
bool TestVersionCheck::getInfo(CVersionCheckDlg& dialog, const std::function<void()>& trigger) {
    QSignalSpy ended(&dialog, &CVersionCheckDlg::fetchEnded);
    if (trigger)
        trigger();
    else
        press(dialog, CVersionCheckDlg::Control::GetInfo);
    return ended.count() > 0 || ended.wait(10000);
}

void TestVersionCheck::answeringNoOpensAndSendsNothing() {
    m_dialogs->answer(UserDialogs::Answer::No);
    QVERIFY(TestSupport::currentApp()->router().execute(Cmd::CheckVersion));
    QCOMPARE(m_dialogs->messageTexts(), QStringList{VersionCheck::kConsentQuestion});
    QCOMPARE(m_dialogs->lastMessage().buttons, UserDialogs::Buttons::YesNo);
    QCOMPARE(m_dialogs->lastMessage().icon, UserDialogs::Icon::None);
    QVERIFY(m_dialogs->dialogsShown.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(m_server->requests.isEmpty());
}

void TestVersionCheck::unavailableWithoutASourceWindow() {
    for (CKeltoDoc* document : m_app->app().documents().documents())
        m_app->app().documents().CloseDocument(*document, false);
    QVERIFY(!TestSupport::currentApp()->router().state(Cmd::CheckVersion).enabled);
}

void TestVersionCheck::getInfoFillsBothGroups() {
    m_server->on(kVersionsPath, HttpTestServer::reply(200, kGoodFile));
    QStringList before, after;
    int readOnlyBefore = 0, readOnlyAfter = 0;
    // The start values are the failing ones, so steps that stop early cannot make the later checks
    // pass.
    bool blankBefore = false, playingAfter = true;
    runDialog([&](CVersionCheckDlg& dialog) {
        before = fields(dialog);
        readOnlyBefore = readOnlyCount(dialog);
        blankBefore = dialog.animation()->clip() == nullptr;
        QVERIFY(getInfo(dialog));
        after = fields(dialog);
        readOnlyAfter = readOnlyCount(dialog);
        playingAfter = dialog.animation()->isPlaying() || dialog.animation()->clip();
    });
    QCOMPARE(before, QStringList(6, QString()));
    QCOMPARE(readOnlyBefore, 6);
    QVERIFY(blankBefore);
    // The version keeps the blanks that pad its column to 8 characters. Of the two kelto lines the
    // later one, 3.10, shows, and the VKELTO line with 9.99.99 leaves no trace.
    QCOMPARE(after, (QStringList{"1.02.00 ", "01-Jan-02", "first release", "3.10    ", "15-Mar-03",
                                 "second line wins"}));
    QCOMPARE(readOnlyAfter, 0);
    QVERIFY(!playingAfter);
    QCOMPARE(m_server->requests, QStringList{kVersionsPath});
    QCOMPARE(m_dialogs->messages.size(), 1);
}

void TestVersionCheck::aFileWithoutKeysChangesNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("text without keys") << 200 << QByteArray("hello\r\nworld\r\n");
    QTest::newRow("empty file") << 200 << QByteArray();
}

// A reply that arrives but holds no key is no error: the six fields stay blank and read-only,
// whereas a good file unlocks them.
void TestVersionCheck::aFileWithoutKeysChangesNothing() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_server->on(kVersionsPath, HttpTestServer::reply(status, body));
    QStringList after;
    int readOnly = 0;
    runDialog([&](CVersionCheckDlg& dialog) {
        QVERIFY(getInfo(dialog));
        after = fields(dialog);
        readOnly = readOnlyCount(dialog);
    });
    QCOMPARE(after, QStringList(6, QString()));
    QCOMPARE(readOnly, 6);
    QCOMPARE(m_dialogs->messages.size(), 1); // the consent question only: no error
}

void TestVersionCheck::redirectOnTheWebIsFollowed() {
    // Replaces the address written by init while the application is already running; the request
    // for the old path shows that the new value is picked up.
    ProfileKeys::VersionFileUrl.write(m_server->url("/old/versions.txt"));
    // Two hops stay within the limit of three: one to a bare path on the same server, the next to
    // an address built by url().
    m_server->on("/old/versions.txt", HttpTestServer::redirect("/moved"));
    m_server->on("/moved", HttpTestServer::redirect(m_server->url(kVersionsPath).toLatin1()));
    m_server->on(kVersionsPath,
                 HttpTestServer::reply(200, "vkelto          0.16.00 01-Jan-27moved"));
    QString version;
    runDialog([&](CVersionCheckDlg& dialog) {
        QVERIFY(getInfo(dialog));
        version = field(dialog, CVersionCheckDlg::Control::EnvironmentVersion);
    });
    QCOMPARE(version, "0.16.00 ");
    QCOMPARE(m_server->requests, (QStringList{"/old/versions.txt", "/moved", kVersionsPath}));
}

// The server leaves the request unanswered, so there is no end of fetch to wait for. The steps
// press the button directly instead of calling getInfo, and runDialog presses Close with the fetch
// still open.
void TestVersionCheck::animationMovesWhileTheFetchWaits() {
    m_server->on(kVersionsPath, HttpTestServer::silent());
    bool playing = false;
    int framesSeen = 0;
    runDialog([&](CVersionCheckDlg& dialog) {
        press(dialog, CVersionCheckDlg::Control::GetInfo);
        playing = dialog.animation()->isPlaying();
        QVERIFY(dialog.animation()->clip());
        QSignalSpy frames(dialog.animation()->clip(), &QMovie::frameChanged);
        QTRY_VERIFY(frames.count() >= 3);
        framesSeen = frames.count();
        QVERIFY(dialog.isFetching());
    });
    QVERIFY(playing);
    QVERIFY(framesSeen >= 3);
}

// Escape, Return and the close box each start a fetch and leave the dialog open, where a plain
// QDialog would close on the first and the last of them.
void TestVersionCheck::escEnterAndTheCloseBoxFetch() {
    m_server->on(kVersionsPath, HttpTestServer::reply(200, kGoodFile));
    QList<bool> stillOpen;
    runDialog([&](CVersionCheckDlg& dialog) {
        dialog.activateWindow();
        QVERIFY(getInfo(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }));
        stillOpen << dialog.isVisible();
        QVERIFY(getInfo(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); }));
        stillOpen << dialog.isVisible();
        QVERIFY(getInfo(dialog, [&] { dialog.close(); }));
        stillOpen << dialog.isVisible();
    });
    QCOMPARE(stillOpen, (QList<bool>{true, true, true}));
    QCOMPARE(m_server->requests.size(), 3);
}

void TestVersionCheck::failedFetchEndsInTheErrorReport_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("errorText");
    QTest::newRow("slow server") << Failure::Slow << "did not arrive within";
    QTest::newRow("huge response") << Failure::Huge << "larger than 64 KB";
    QTest::newRow("dropped connection") << Failure::Dropped << "";
    QTest::newRow("redirect to another scheme") << Failure::RedirectToFtp << "ftp://";
    QTest::newRow("endless redirects") << Failure::RedirectLoop << "More than 3 redirects";
    QTest::newRow("refused connection") << Failure::Refused << "refused";
    QTest::newRow("address of another scheme") << Failure::NotAWebAddress << "Only http and https";
    QTest::newRow("missing file") << Failure::NotFound
                                  << "The versions file could not be read: HTTP 404 Not Found";
    QTest::newRow("server error") << Failure::ServerError
                                  << "The versions file could not be read: HTTP 500 Internal "
                                     "Server Error";
}

// Makes one good fetch, then installs the failure and fetches twice more in the same dialog, so a
// failure has filled fields that it could spoil. Both later fetches fail alike; the answer given
// to the report is what differs.
void TestVersionCheck::failedFetchEndsInTheErrorReport() {
    QFETCH(Failure, failure);
    QFETCH(QString, errorText);
    auto installFailure = [&] {
        switch (failure) {
        case Failure::Slow:
            VersionFetch::setTimeout(std::chrono::milliseconds(300));
            m_server->on(kVersionsPath, HttpTestServer::silent());
            break;
        case Failure::Huge:
            m_server->on(kVersionsPath, HttpTestServer::huge());
            break;
        case Failure::Dropped:
            m_server->on(kVersionsPath, HttpTestServer::drop());
            break;
        case Failure::RedirectToFtp:
            m_server->on(kVersionsPath, HttpTestServer::redirect("ftp://127.0.0.1/versions.txt"));
            break;
        case Failure::RedirectLoop:
            m_server->on(kVersionsPath, HttpTestServer::redirect(kVersionsPath));
            break;
        case Failure::Refused: {
            // Listening without a port number makes the system pick a free one; once closed,
            // nothing listens there and a connection is refused.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            const quint16 port = closed.serverPort();
            closed.close();
            ProfileKeys::VersionFileUrl.write(
                QString("http://127.0.0.1:%1%2").arg(port).arg(kVersionsPath));
            break;
        }
        case Failure::NotAWebAddress:
            ProfileKeys::VersionFileUrl.write("ftp://127.0.0.1/versions.txt");
            break;
        case Failure::NotFound:
            // A page of the site's own, which holds no key line either.
            m_server->on(kVersionsPath,
                         HttpTestServer::reply(404, "<html><body>Not Found</body></html>"));
            break;
        case Failure::ServerError:
            // The body is a good file, so the status alone has to turn the fetch into a failure.
            m_server->on(kVersionsPath, HttpTestServer::reply(500, kGoodFile));
            break;
        }
    };
    m_server->on(kVersionsPath, HttpTestServer::reply(200, kGoodFile));
    QStringList before, after;
    int readOnly = 0;
    bool animationStopped = false;
    bool openAfterReport = false;
    // Ignore the first report; Retry the second, which then shows the error's own text.
    runDialog(
        [&](CVersionCheckDlg& dialog) {
            QVERIFY(getInfo(dialog));
            before = fields(dialog);
            installFailure();
            QVERIFY(getInfo(dialog));
            QVERIFY(getInfo(dialog));
            after = fields(dialog);
            readOnly = readOnlyCount(dialog);
            animationStopped = !dialog.animation()->isPlaying() && !dialog.animation()->clip() &&
                               !dialog.isFetching();
            openAfterReport = dialog.isVisible();
        },
        {UserDialogs::Answer::Ignore, UserDialogs::Answer::Retry});

    // Message 0 is the consent question, 1 the report answered with Ignore, 2 the report answered
    // with Retry and 3 the error's own text.
    QCOMPARE(m_dialogs->messages.size(), 4);
    for (int report : {1, 2}) {
        const UserDialogs::Message& message = m_dialogs->messages[report];
        QCOMPARE(message.caption, "Error!");
        QCOMPARE(message.buttons, UserDialogs::Buttons::AbortRetryIgnore);
        QVERIFY(message.text.startsWith("An unhandled/internal error occurred in your program."));
        // The id is written in base 10 and padded with zeros to eight digits: 1234 would be looked
        // for as 0x00001234.
        QVERIFY(message.text.contains(
            QString("wParam\t0x%1").arg(CVersionCheckDlg::kGetInfoId, 8, 10, QChar('0'))));
    }
    const UserDialogs::Message& own = m_dialogs->messages[3];
    QCOMPARE(own.icon, UserDialogs::Icon::Critical);
    QVERIFY2(!own.text.isEmpty() && own.text.contains(errorText, Qt::CaseInsensitive),
             qPrintable(own.text));
    // The fields keep what the last good fetch showed.
    QCOMPARE(before.first(), "1.02.00 ");
    // Equal lists mean something here because the line above shows that the first fetch did fill
    // the fields.
    QCOMPARE(after, before);
    QCOMPARE(readOnly, 0);
    QVERIFY(animationStopped);
    QVERIFY(openAfterReport);
}

VKELTO_TEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"

/*
 * Runs the real app object inside the test process and checks what its start and exit do to the
 * open documents, the profile and the dialogs shown. Most tests first write profile keys and
 * files, then build a StartedApp, because the start is what reads them. The tests of the running
 * copy add a second party, either the program itself as a child process or a bare local socket,
 * which talks to the app living here. That app answers only while this process runs its event
 * loop, so these tests wait in ways that keep the loop turning.
 */
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "app/SingleInstance.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"
#include "workspace/WorkspaceFile.h"

// Start-up and shutdown: the command line and "empty", reopening the last workspace, the
// colouring state, deleting the profile at exit, and the one running copy.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Returns the full path of the new file, or an empty string when writing fails.
    QString write(const QString& name, const QByteArray& bytes) const {
        return TestSupport::writeFile(path(name), bytes) ? path(name) : QString();
    }

    // QSettings works out the file name from the same organisation and application names that the
    // profile uses, so the tests can look at the raw file.
    static QString storePath() {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, Profile::kOrganisation,
                         Profile::kApplication)
            .fileName();
    }

    // Needs a living StartedApp, since it goes through the current app.
    static DocumentManager& documents() { return TestSupport::currentApp()->documents(); }

    // Keeps the order of the document list; the workspace tests rely on it to check the order of
    // opening.
    static QStringList openPaths() {
        QStringList paths;
        for (CKeltoDoc* document : documents().documents())
            paths << document->GetPathName();
        return paths;
    }

    // Starts the program itself as a second copy and waits until it ends.
    static int secondStart(const QStringList& arguments) {
        QProcess copy;
        copy.setProgram(TestSupport::programPath());
        copy.setArguments(arguments);
        // The spy's wait runs the event loop, which the running copy in this process needs to
        // answer the child. A blocking waitForFinished() here would leave the child without a
        // reply.
        QSignalSpy finished(&copy, &QProcess::finished);
        copy.start();
        if (!copy.waitForStarted() || !finished.wait(20000)) {
            // Failing to start, running past 20 seconds and crashing all give -1, so a caller that
            // expects 0 fails on each of them.
            copy.kill();
            copy.waitForFinished();
            return -1;
        }
        return copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
    }

private slots:
    // Each test begins with a cleared profile and a new directory; replacing m_dir also deletes
    // the directory of the test before.
    void init() {
        TestSupport::clearProfile();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // A file named without an option opens only when "empty" is set, and then it takes the place
    // of the new document: one title, "named.asm", and no "kelto1" beside it.
    void commandLineFollowsEmpty_data() {
        QTest::addColumn<int>("empty");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("empty 0, no file") << 0 << false << QStringList();
        QTest::newRow("empty 0, a file") << 0 << true << QStringList();
        QTest::newRow("empty 1, no file") << 1 << false << QStringList({"kelto1"});
        QTest::newRow("empty 1, a file") << 1 << true << QStringList({"named.asm"});
    }
    void commandLineFollowsEmpty() {
        QFETCH(int, empty);
        QFETCH(bool, withFile);
        QFETCH(QStringList, titles);
        // For 0 the key stays unwritten, so those rows cover a profile that lacks it.
        if (empty)
            ProfileKeys::empty.write(empty);
        const QString file = write("named.asm", "nop\r\n");
        TestSupport::StartedApp started(withFile ? QStringList({file}) : QStringList());
        QVERIFY(started.started());
        QStringList open;
        for (CKeltoDoc* document : documents().documents())
            open << document->GetTitle();
        QCOMPARE(open, titles);
        // The frame shows a different menu depending on whether a document is open.
        QCOMPARE(started.frame().currentMenuId(), titles.isEmpty() ? 128 : 129);
    }

    // The "empty" key is not written here, the same state in which a plain file argument opens
    // nothing; with --open the file is opened all the same.
    void openRequestOpensWhateverEmptySays() {
        const QString file = write("requested.asm", "nop\r\n");
        TestSupport::StartedApp started({"--open", file});
        QVERIFY(started.started());
        QCOMPARE(openPaths(), QStringList({file}));
    }

    void colouringStateIsLoadedFromTheProfile() {
        ProfileKeys::CFComment.write(3);
        // The stored value does not fit in a byte: 0x10F is 271, and the state is expected to hold
        // 0x0F, which is 15.
        ProfileKeys::CFDirectives.write(0x10F);
        ProfileKeys::CFSymbols.write(15);
        ProfileKeys::useformatting.write(1);
        TestSupport::StartedApp started;
        const auto& indices = started.app().state().categoryColorIndex;
        QCOMPARE(indices[0], std::uint8_t(3));
        QCOMPARE(indices[1], std::uint8_t(0x0F));
        // No key was written for this entry, so it stays at 0.
        QCOMPARE(indices[2], std::uint8_t(0));
        QCOMPARE(indices[4], std::uint8_t(15));
        QVERIFY(started.app().state().formattingEnabled);
    }

    // The record lists main, second, third, and the files open as third, second, main. The first
    // file of the workspace is opened last and so ends up as the active document.
    void lastWorkspaceIsReopenedLastFileFirst() {
        QStringList files;
        AppState record;
        record.workspace.marker = WorkspaceRecord::kOpenMarker;
        for (const char* name : {"main.asm", "second.inc", "third.asm"}) {
            files << write(name, "nop\r\n");
            QCOMPARE(WorkspaceFile::AppendWorkspaceEntry(record, files.last().toLocal8Bit()),
                     QString());
        }
        const QString workspace = path("proj.klw");
        QCOMPARE(WorkspaceFile::CreateWorkspaceFile(record, workspace), QString());
        ProfileKeys::loadws.write(1);
        ProfileKeys::lastws.write(workspace);
        // Created before the app so that messages shown during the start are recorded; being
        // destroyed in reverse order, it also outlives the app.
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        // QTRY_COMPARE keeps the event loop running until the list matches, so the files need not
        // be open the moment the start returns.
        QTRY_COMPARE(openPaths(), QStringList({files[2], files[1], files[0]}));
        QCOMPARE(documents().activeDocument()->GetPathName(), files[0]);
        QVERIFY(started.app().state().workspace.isLoaded());
        QCOMPARE(ProfileKeys::lastws.read(), workspace);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void aMissingFileOfTheLastWorkspaceIsReportedAndSkipped() {
        AppState record;
        record.workspace.marker = WorkspaceRecord::kOpenMarker;
        const QString first = write("first.asm", "nop\r\n");
        const QString last = write("last.asm", "nop\r\n");
        // missing.asm is listed but never written. It sits in the middle on purpose: files open
        // from the end, so first.asm can open only if loading goes on after the failure.
        for (const QString& file : {first, path("missing.asm"), last})
            QCOMPARE(WorkspaceFile::AppendWorkspaceEntry(record, file.toLocal8Bit()), QString());
        QCOMPARE(WorkspaceFile::CreateWorkspaceFile(record, path("gap.klw")), QString());
        ProfileKeys::loadws.write(1);
        ProfileKeys::lastws.write(path("gap.klw"));
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        QTRY_COMPARE(openPaths(), QStringList({last, first}));
        QCOMPARE(documents().activeDocument()->GetPathName(), first);
        // Exactly one message is expected, and it names the missing path.
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.contains(path("missing.asm")));
    }

    // A message appears only when loading is asked for and a name is stored. An absent file and a
    // file without the marker give the same text; an empty name is passed over silently.
    void lastWorkspaceIsLoadedOnlyWhenAsked_data() {
        QTest::addColumn<int>("loadws");
        QTest::addColumn<QString>("lastws");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("loadws 1, lastws empty") << 1 << "" << QStringList();
        QTest::newRow("loadws 1, lastws gone")
            << 1 << "gone.klw" << QStringList({"Invalid WorkSpace File"});
        QTest::newRow("loadws 1, no marker")
            << 1 << "zero.klw" << QStringList({"Invalid WorkSpace File"});
        QTest::newRow("loadws 0, lastws gone") << 0 << "gone.klw" << QStringList();
    }
    void lastWorkspaceIsLoadedOnlyWhenAsked() {
        QFETCH(int, loadws);
        QFETCH(QString, lastws);
        QFETCH(QStringList, messages);
        // This file exists and can be read but holds only zero bytes, which separates the "no
        // marker" row from the "gone" row.
        write("zero.klw", QByteArray(10760, '\0'));
        ProfileKeys::loadws.write(loadws);
        // An empty name must stay empty, because path("") would give the temporary directory
        // itself.
        const QString stored = lastws.isEmpty() ? QString() : path(lastws);
        ProfileKeys::lastws.write(stored);
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        QCOMPARE(dialogs.messageTexts(), messages);
        QVERIFY(!started.app().state().workspace.isOpen());
        QVERIFY(documents().documents().isEmpty());
        // A failed load leaves the stored name as it was.
        QCOMPARE(ProfileKeys::lastws.read(), stored);
        QVERIFY(started.frame().isVisible());
    }

    void profileIsDeletedAtExitWhenAsked() {
        ProfileKeys::tabstops.write(8);
        {
            TestSupport::StartedApp started;
            ScriptedDialogs dialogs;
            dialogs.answer(UserDialogs::Answer::Ok);
            QVERIFY(started.app().router().execute(Cmd::DeleteRegistry));
            // Confirming the command does not delete anything yet: the value can still be read
            // until the app exits.
            QCOMPARE(ProfileKeys::tabstops.read(), 8);
            QVERIFY(started.app().router().execute(Cmd::Exit));
            QVERIFY(!started.frame().isVisible());
            QCOMPARE(started.app().ExitInstance(), 0);
        }
        // Checked after the block has ended, so that anything written while the app is torn down
        // would be noticed too. The file is read directly as INI, not through the profile
        // functions.
        QVERIFY(QSettings(storePath(), QSettings::IniFormat).allKeys().isEmpty());
        // The next start is a first start: it asks where the program is installed.
        ScriptedDialogs dialogs;
        TestSupport::StartedApp next;
        // No answer is scripted for the dialog, and the start does not go through.
        QVERIFY(!next.started());
        QCOMPARE(dialogs.dialogsShown.size(), 1);
    }

    // The counterpart of the test above: the same exit command without the delete request keeps
    // the stored values.
    void profileSurvivesAnOrdinaryExit() {
        ProfileKeys::tabstops.write(8);
        {
            TestSupport::StartedApp started;
            QVERIFY(started.app().router().execute(Cmd::Exit));
        }
        QCOMPARE(ProfileKeys::tabstops.read(), 8);
        // The test does not write the toolbar layout itself; it is expected to be there once the
        // app has run and exited.
        QVERIFY(!Profile::GetProfileBinary(ProfileKeys::kToolbarState, "Layout").isEmpty());
    }

    // No StartedApp exists here, so the claim finds nobody to pass the request to and listens
    // itself. The path is only a name; x.asm is never written.
    void withNothingRunningTheStartBecomesTheRunningCopy() {
        SingleInstance instance;
        QCOMPARE(instance.claim({path("x.asm")}), SingleInstance::Claim::Listening);
    }

    void secondStartWithOpenRequestOpensTheFileInTheRunningCopy() {
        const QString file = write("sent.asm", "int 20h\r\n");
        TestSupport::StartedApp started;
        QVERIFY(started.started());
        // Exit code 0 shows that the second copy ended normally. The file may open a little later
        // in this process, hence the retrying comparison that follows.
        QCOMPARE(secondStart({"--open", file}), 0);
        QTRY_COMPARE(openPaths(), QStringList({file}));
    }

    // A request of many files reaches the running copy in pieces; it acts once all arrived.
    void requestInPiecesOpensEveryFile() {
        TestSupport::StartedApp started;
        QStringList files;
        for (int i = 0; i < 3; ++i)
            files << write(QString("piece%1.asm").arg(i), "nop\r\n");
        const QByteArray message = encodeInstanceRequest({files, {}});
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::serverName());
        QVERIFY(socket.waitForConnected());
        // The halves join without a gap for odd sizes too: of 101 bytes, left(50) sends the first
        // 50 and mid(50) the other 51.
        socket.write(message.left(message.size() / 2));
        QVERIFY(socket.waitForBytesWritten());
        QSignalSpy answered(&socket, &QLocalSocket::readyRead);
        // Let the running copy see the first piece.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        // With half a request the running copy must neither open a file nor reply.
        QVERIFY(documents().documents().isEmpty());
        QCOMPARE(answered.size(), 0);
        socket.write(message.mid(message.size() / 2));
        QVERIFY(socket.waitForBytesWritten());
        QVERIFY(answered.wait());
        QCOMPARE(socket.readAll(), QByteArray("ok"));
        // The exchange has three steps: the full request, the reply "ok", and "go" from the
        // sender. The documents are awaited only after the last step.
        socket.write("go");
        QVERIFY(socket.waitForBytesWritten());
        QTRY_COMPARE(documents().documents().size(), 3);
    }

    void secondStartRestoresTheMinimisedCopyAndDropsItsCommandLine() {
        // With "empty" set the running copy starts with one document, kelto1. A first start would
        // open the named file under this setting, so the unchanged count below shows that the
        // second start's argument was dropped.
        ProfileKeys::empty.write(1);
        const QString file = write("dropped.asm", "nop\r\n");
        TestSupport::StartedApp started;
        QCOMPARE(documents().documents().size(), 1);
        started.frame().showMinimized();
        QTRY_VERIFY(started.frame().isMinimized());
        // Taken after the window is minimised and just before the second start, so that only
        // changes made from then on can show up in the comparison.
        const QByteArray profileBefore = TestSupport::readFile(storePath());
        QCOMPARE(secondStart({file}), 0);
        // The second copy leaves no trace in the profile.
        QCOMPARE(TestSupport::readFile(storePath()), profileBefore);
        QTRY_VERIFY(!started.frame().isMinimized());
        QVERIFY(started.frame().isVisible());
        QCOMPARE(documents().documents().size(), 1);
        QCOMPARE(documents().activeDocument()->GetTitle(), QString("kelto1"));
    }
};

VKELTO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"

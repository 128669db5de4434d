/*
 * Hands named pipes, a device, a socket and an oversized file to the application and compares the
 * complete list of messages shown, so a missing, doubled or differently worded refusal fails. Each
 * test makes its files in a folder that init creates anew and cleanup removes. Settings and
 * arguments that act at start are prepared before StartedApp is constructed, while menu commands
 * and drops follow it. Answers for the file chooser are queued in ScriptedDialogs just before the
 * command that asks for them. After the refusal the tests also check what must not have changed:
 * open documents, recent files, the remembered workspace, the text or the pipe itself.
 */
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLocalServer>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/stat.h>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/AppState.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/TextFile.h"
#include "mainframe/CMainFrame.h"
#include "platform/Platform.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceRecord.h"

namespace {

constexpr const char* kPipeReason = "It is a named pipe, not a regular file.";

// The places a path from outside reaches a document.
enum class Reader { OpenCommand, OpenRequest, FileArgument, Drop, WorkspaceList, Listing };

} // namespace

// Lets a test data column hold a Reader. The macro has to stand outside any namespace, hence its
// place after the unnamed one closes.
Q_DECLARE_METATYPE(Reader)

// Paths that name something other than a regular file, handed to every place the program
// reads a file from: nothing waits in an open and nothing reads without end; the user reads
// which file was refused and why, and the command goes on with its next file. A reader that
// still opened a named pipe the ordinary way would hold the whole test here for good.
class TestSpecialFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Valid only between init and cleanup, as m_dir is null outside them.
    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    static bool run(int command) { return app().router().execute(command); }
    static QStringList openPaths() {
        QStringList paths;
        for (CKeltoDoc* document : app().documents().documents())
            paths << document->GetPathName();
        return paths;
    }

    // Returns an empty string when the pipe cannot be made, which callers check before they go on;
    // otherwise a missing file would be tested in place of a pipe.
    QString pipe(const QString& name) const {
        const QString fifo = path(name);
        return mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 ? fifo : QString();
    }
    // Like pipe, gives an empty string on failure.
    QString regular(const QString& name) const {
        return TestSupport::writeFile(path(name), "nop\r\n") ? path(name) : QString();
    }
    // Uses an AppState of its own, apart from the application's, so it can run before the
    // application is started. The entries are stored in the order given.
    QString workspaceListing(const QStringList& files) const {
        AppState record;
        record.workspace.marker = WorkspaceRecord::kOpenMarker;
        for (const QString& file : files)
            WorkspaceFile::AppendWorkspaceEntry(record, file.toLocal8Bit());
        WorkspaceFile::CreateWorkspaceFile(record, path("proj.klw"));
        return path("proj.klw");
    }

    // The expected message in full: the path in quotes, then the reason on a line of its own.
    static QString openRefusal(const QString& file, const QString& reason) {
        return QString("Cannot open the file \"%1\":\n%2").arg(file, reason);
    }

private slots:
    // Runs before every data row, so each row gets an empty profile and an empty folder, and names
    // such as pipe.asm can be used again without clashing.
    void init() {
        TestSupport::clearProfile();
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { m_dir.reset(); }

    void openRefusesWhatIsNoRegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "pipe" << kPipeReason;
        QTest::newRow("device") << "device"
                                << "It is a device, not a regular file.";
        QTest::newRow("socket") << "socket"
                                << "It is a socket, not a regular file.";
        // One byte over the limit is the smallest size that has to be refused; the message names
        // both numbers.
        QTest::newRow("larger than a document holds")
            << "large"
            << QString("It is %1 bytes long, more than the %2 bytes the editor can hold.")
                   .arg(TextFile::kMaxDocumentBytes + 1)
                   .arg(TextFile::kMaxDocumentBytes);
    }
    void openRefusesWhatIsNoRegularFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Declared at function level because the server has to keep listening until the checks are
        // done; its destructor closes it.
        QLocalServer socket;
        QString file;
        if (kind == "pipe") {
            file = pipe("pipe.asm");
        } else if (kind == "device") {
            // Read to its end, this one would take all the memory there is.
            file = "/dev/zero";
        } else if (kind == "socket") {
            file = path("socket.asm");
            // Given a full path, listening creates the socket file at that very place.
            QVERIFY(socket.listen(file));
        } else {
            // A sparse file: its size is told without a byte of it stored or read.
            file = path("large.asm");
            QFile large(file);
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(TextFile::kMaxDocumentBytes + 1));
        }
        QVERIFY(!file.isEmpty());

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        // Compared at the end to show that a refused file does not enter the recent list.
        const QStringList recentBefore = app().documents().recentFiles();
        dialogs.choosePaths({file});
        QVERIFY(run(Cmd::FileOpen));
        QCOMPARE(dialogs.messageTexts(), QStringList{openRefusal(file, reason)});
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Warning);
        // A refusal must not leave an empty document behind.
        QVERIFY(app().documents().documents().isEmpty());
        QCOMPARE(app().documents().recentFiles(), recentBefore);
    }

    void everyReaderGoesOnPastANamedPipe_data() {
        QTest::addColumn<Reader>("reader");
        QTest::newRow("File > Open") << Reader::OpenCommand;
        QTest::newRow("--open") << Reader::OpenRequest;
        QTest::newRow("file argument") << Reader::FileArgument;
        QTest::newRow("dropped on the main window") << Reader::Drop;
        QTest::newRow("files of a workspace") << Reader::WorkspaceList;
        QTest::newRow("listing after Assemble") << Reader::Listing;
    }
    // Each reader meets the pipe first and a regular file after it, apart from the listing case,
    // where the regular source is opened first and the pipe comes second. Whatever the reader, the
    // end is the same: next.asm is the only open document and one message names the pipe.
    void everyReaderGoesOnPastANamedPipe() {
        QFETCH(Reader, reader);
        const QString fifo = pipe("pipe.asm");
        const QString next = regular("next.asm");
        QVERIFY(!fifo.isEmpty() && !next.isEmpty());
        QStringList arguments;
        // Two requests on one command line: the second has to be served although the first is
        // refused.
        if (reader == Reader::OpenRequest)
            arguments = QStringList{"--open", fifo, "--open", next};
        if (reader == Reader::FileArgument) {
            ProfileKeys::empty.write(1);
            arguments = QStringList{fifo, next};
        }
        if (reader == Reader::WorkspaceList) {
            // Entries open from the last to the first.
            ProfileKeys::loadws.write(1);
            // Listed as next, then pipe, so the pipe is tried first and next.asm opens only if the
            // refusal does not end the loading.
            ProfileKeys::lastws.write(workspaceListing({next, fifo}));
        }

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started(arguments);
        QVERIFY(started.started());
        // Two separate commands, each with its own choice, show that the refusal leaves File >
        // Open usable.
        if (reader == Reader::OpenCommand) {
            dialogs.choosePaths({fifo});
            QVERIFY(run(Cmd::FileOpen));
            dialogs.choosePaths({next});
            QVERIFY(run(Cmd::FileOpen));
        }
        if (reader == Reader::Drop) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(fifo), QUrl::fromLocalFile(next)});
            // The events are sent straight to the frame in the order of a real drag, first enter,
            // then drop. sendEvent returns only after the event is handled, so the local data
            // outlives its use.
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&started.frame(), &enter);
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&started.frame(), &drop);
        }
        if (reader == Reader::Listing) {
            // The assembler left a named pipe where the listing belongs.
            ProfileKeys::listing.write(1);
            ProfileKeys::apath.write(TestSupport::helperPath("helper_fakekelto"));
            // The pipe made at the top is not needed here. Another takes the name next.lst, the
            // listing that belongs to next.asm.
            QVERIFY(QFile::remove(fifo));
            QVERIFY(mkfifo(QFile::encodeName(path("next.lst")).constData(), 0600) == 0);
            QVERIFY(app().documents().OpenDocumentFile(next));
            // Set before Assemble runs, so that a dialog shown during the command is accepted at
            // once and the test does not wait for a user.
            dialogs.handleDialog([](QDialog&) { return QDialog::Accepted; });
            QVERIFY(run(Cmd::Assemble));
        }
        // A workspace's files open one at a time once the window has painted.
        QTRY_COMPARE(openPaths(), QStringList{next});
        // The listing case complains about next.lst, the other cases about pipe.asm.
        const QString refused = reader == Reader::Listing ? path("next.lst") : fifo;
        QCOMPARE(dialogs.messageTexts(), QStringList{openRefusal(refused, kPipeReason)});
    }

    void workspaceFileThatIsANamedPipeIsRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Open Workspace") << "menu";
        QTest::newRow("--open-workspace") << "argument";
        QTest::newRow("last workspace at start") << "lastws";
    }
    // The same pipe arrives by menu, by argument or from the profile. The last two take effect
    // during the start, so they are set up before StartedApp is constructed, and the start has to
    // succeed despite the refusal.
    void workspaceFileThatIsANamedPipeIsRefused() {
        QFETCH(QString, how);
        const QString fifo = pipe("proj.klw");
        QVERIFY(!fifo.isEmpty());
        if (how == "lastws") {
            ProfileKeys::loadws.write(1);
            ProfileKeys::lastws.write(fifo);
        }
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started(how == "argument" ? QStringList{"--open-workspace", fifo}
                                                          : QStringList{});
        QVERIFY(started.started());
        if (how == "menu") {
            dialogs.choosePaths({fifo});
            QVERIFY(run(Cmd::OpenWorkspace));
        }
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{
                     QString("Cannot open the workspace file \"%1\":\n%2").arg(fifo, kPipeReason)});
        QVERIFY(!app().state().workspace.isLoaded());
        // The profile was cleared, so after the menu or the argument the key must still be empty:
        // a refused workspace is not remembered. A path that was already stored there stays as it
        // was.
        QCOMPARE(ProfileKeys::lastws.read(), how == "lastws" ? fifo : QString());
    }

    void insertFileAsTextRefusesANamedPipe() {
        const QString fifo = pipe("snippet.inc");
        QVERIFY(!fifo.isEmpty());
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = app().documents().OnFileNew();
        document->view()->ReplaceSel("keep");
        dialogs.choosePaths({fifo});
        QVERIFY(run(Cmd::InsertFileAsText));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{QString("Cannot insert the file \"%1\":\n%2").arg(fifo, kPipeReason)});
        // The document holds exactly what was typed before, so nothing was inserted or replaced.
        QCOMPARE(document->view()->GetText(), QString("keep"));
    }

    // The refusal has to leave both sides alone: the document is still marked as modified, and the
    // path still names a pipe.
    void saveAsOverANamedPipeIsRefused() {
        const QString fifo = pipe("pipe.asm");
        QVERIFY(!fifo.isEmpty());
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = app().documents().OnFileNew();
        document->view()->ReplaceSel("nop");
        dialogs.choosePaths({fifo});
        QVERIFY(run(Cmd::FileSaveAs));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{QString("Cannot save the file \"%1\":\n%2").arg(fifo, kPipeReason)});
        QVERIFY(document->IsModified());
        // A save that swapped a new file into place would have turned the pipe into a regular
        // file.
        QCOMPARE(Platform::fileKind(fifo), Platform::FileKind::NamedPipe);
    }
};

VKELTO_TEST_MAIN(TestSpecialFiles)
#include "tst_specialfiles.moc"

/*
 * Drives the application through its command router: a workspace is opened from a real file, a
 * second source is inserted so that it counts as changed, and its folder is deleted before it is
 * saved. The checks then compare the record in the application's state and its modified flag with
 * a copy taken just before the deletion. The order matters, because the insert has to succeed
 * while the folder still exists and only the save may meet the missing one.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/AppState.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/TextFile.h"
#include "workspace/WorkspaceRecord.h"

// A workspace that cannot be written back: the user is told, and the workspace stays marked
// as changed so that closing it still offers to save.
class TestBadWorkspace : public QObject {
    Q_OBJECT

    static bool run(int command) { return TestSupport::currentApp()->router().execute(command); }
    static AppState& state() { return TestSupport::currentApp()->state(); }

    // A workspace file in folder listing one source file beside it.
    static QString workspaceIn(const QString& folder) {
        const QString source = QDir(folder).filePath("main.asm");
        TextFile::write(source, "nop\r\n");
        WorkspaceRecord record;
        record.marker = WorkspaceRecord::kOpenMarker;
        WorkspaceRecord::setText(record.name, "proj.klw");
        WorkspaceRecord::setText(record.source, source.toLocal8Bit());
        // The file list is filled from index 1, so the single entry sits at files[1] and
        // setCount(1) makes it count.
        WorkspaceRecord::setText(record.files[1], source.toLocal8Bit());
        record.setCount(1);
        const QString path = QDir(folder).filePath("proj.klw");
        TextFile::write(path, record.bytes());
        return path;
    }

private slots:
    void init() { TestSupport::clearProfile(); }

    void saveIntoAVanishedFolderIsReportedAndKeepsTheChanges() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("project"));
        const QString workspace = workspaceIn(root.filePath("project"));

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        run(Cmd::FileNew);
        dialogs.choosePaths({workspace});
        QVERIFY(run(Cmd::OpenWorkspace));
        QVERIFY(state().workspace.isLoaded());
        // The added file lies in the root folder, outside "project", so removing the project later
        // leaves it in place.
        const QString added = root.filePath("added.asm");
        TextFile::write(added, "nop\r\n");
        dialogs.choosePaths({added});
        QVERIFY(run(Cmd::InsertFiles));
        QVERIFY(state().workspaceModified);
        // Taken after the insert, so the later comparison shows that the failed save neither
        // dropped the new entry nor altered the record.
        const QByteArray changed = state().workspace.bytes();

        QVERIFY(QDir(root.filePath("project")).removeRecursively());
        // Counting from here keeps messages of the earlier steps out of the check: the save itself
        // has to add exactly one.
        const auto before = dialogs.messages.size();
        QVERIFY(run(Cmd::SaveWorkspace));
        QCOMPARE(dialogs.messages.size(), before + 1);
        QVERIFY2(dialogs.lastMessage().text.startsWith("Cannot save the workspace file \"" +
                                                       workspace + "\":\n"),
                 qPrintable(dialogs.lastMessage().text));
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Warning);
        QVERIFY(state().workspaceModified);
        QCOMPARE(state().workspace.bytes(), changed);
        // A failed save must not bring the folder back by creating it anew.
        QVERIFY(!QFileInfo::exists(root.filePath("project")));
    }
};

VKELTO_TEST_MAIN(TestBadWorkspace)
#include "tst_badworkspace.moc"

/*
 * Drives a started application through its workspace commands and checks the record in memory, the
 * bytes on disk, the open windows and the messages shown. A typical test creates StartedApp and
 * ScriptedDialogs, opens a three-file workspace through a helper, queues paths, answers or dialog
 * handlers, and then runs the command. The queueing has to come first, because a command asks its
 * questions while it runs. Slots ending in _data supply the rows for the slot of the same base
 * name, and init gives each run fresh folders.
 */
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WorkspaceTestSupport.h"
#include "app/AppState.h"
#include "commands/CommandIds.h"
#include "editor/CKeltoView.h"
#include "mainframe/CMainFrame.h"
#include "platform/ProfileKeys.h"
#include "workspace/CreateNewDialog.h"
#include "workspace/ProjectSource.h"
#include "workspace/ProjectWizard.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFile.h"

using namespace WorkspaceTest;

// The "available" column of enableRules_data holds a QList<int>, and QTest needs the type of a
// column to be known to the meta-type system.
Q_DECLARE_METATYPE(QList<int>)

// The commands of the Workspace menu, driven through the command route: which are available
// when, what Open, Save and Close Workspace do to the record, the files and the windows, and
// how Add new file, Insert file(s) and Remove file edit the list of files.
class TestWorkspaceCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The current folder of the process during a test. A workspace saved under its bare name would
    // land here instead of in m_dir, so the save test can tell the two apart.
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    QString m_startFolder;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Writes the file into m_dir, replacing what was there, and returns the full path so that a
    // call can stand directly in a list of paths. closeWorkspaceAsksAboutModifiedWindows expects
    // exactly this default text on disk when a change is not saved.
    QString source(const QString& name, const QByteArray& text = "nop\r\n") const {
        writeAll(path(name), text);
        return path(name);
    }

    // A workspace file listing the given files, the first as the main source.
    QString workspaceFile(const QString& name, const QStringList& files) const {
        WorkspaceRecord record;
        record.marker = WorkspaceRecord::kOpenMarker;
        // The record's name is the bare file name without a folder, while the callers pass full
        // paths for the entries.
        WorkspaceRecord::setText(record.name, name.toLocal8Bit());
        if (!files.isEmpty())
            WorkspaceRecord::setText(record.source, files.first().toLocal8Bit());
        // Entries are stored from index 1: three files fill slots 1 to 3, and setCount(3) below
        // covers just those. The last usable slot is 80, so a longer list must not be passed.
        for (int i = 0; i < files.size(); ++i)
            WorkspaceRecord::setText(record.files[i + 1], files[i].toLocal8Bit());
        record.setCount(int(files.size()));
        writeAll(path(name), record.bytes());
        return path(name);
    }

    // For use where the command must be available. A failing QVERIFY returns from this helper
    // alone, so the calling test continues and its own checks run against whatever state is left.
    static void openWorkspace(ScriptedDialogs& dialogs, const QString& file) {
        dialogs.choosePaths({file});
        QVERIFY(run(Cmd::OpenWorkspace));
    }

    // Inserts a new file into the open workspace, which makes it modified.
    QString insertFile(ScriptedDialogs& dialogs, const QString& name) {
        const QString file = source(name);
        dialogs.choosePaths({file});
        // The result is dropped because QVERIFY cannot return from a function with a return value.
        // A failed insert shows up in what the callers check afterwards, such as the modified flag
        // or the questions asked.
        run(Cmd::InsertFiles);
        return file;
    }

    // A workspace of three files, open with a source window active.
    QStringList openThreeFileWorkspace(ScriptedDialogs& dialogs) {
        const QStringList files = {source("main.asm"), source("defs.inc"), source("notes.txt")};
        // This untitled window belongs to no workspace. With the three files it makes four
        // windows, and it is the "kelto1" that remains when the windows of the workspace are
        // closed.
        run(Cmd::FileNew);
        dialogs.choosePaths({workspaceFile("proj.klw", files)});
        run(Cmd::OpenWorkspace);
        return files;
    }

private slots:
    // QTest calls this before each test function and, in data-driven tests, before each row.
    // Assigning new folders deletes the previous ones with their contents, so no row sees files
    // written by another.
    void init() {
        TestSupport::clearProfile();
        m_dir = std::make_unique<QTemporaryDir>();
        m_elsewhere = std::make_unique<QTemporaryDir>();
        m_startFolder = QDir::currentPath();
        // The program's current folder is not the workspace's, as after any file dialog.
        QDir::setCurrent(m_elsewhere->path());
    }

    // Moves the process out of m_elsewhere before that folder is deleted; Windows refuses to
    // remove a folder that is some process's current one.
    void cleanup() { QDir::setCurrent(m_startFolder); }

    void enableRules_data() {
        QTest::addColumn<bool>("sourceWindow");
        QTest::addColumn<int>("entries"); // -1: no workspace open
        // Lists the commands expected to be enabled; whatever else the test tries must be
        // disabled. WorkspaceSettings and Grayed appear in no row, so they are expected to be
        // disabled throughout.
        QTest::addColumn<QList<int>>("available");
        const QList<int> withFiles = {Cmd::SaveWorkspace, Cmd::CloseWorkspace, Cmd::AddNewFile,
                                      Cmd::InsertFiles, Cmd::RemoveFile};
        QTest::newRow("no window, no workspace") << false << -1 << QList<int>{Cmd::OpenWorkspace};
        QTest::newRow("no window, workspace open") << false << 1 << QList<int>{Cmd::OpenWorkspace};
        QTest::newRow("window, no workspace")
            << true << -1 << QList<int>{Cmd::NewWorkspace, Cmd::OpenWorkspace};
        QTest::newRow("window, empty workspace")
            << true << 0
            << QList<int>{Cmd::SaveWorkspace, Cmd::CloseWorkspace, Cmd::AddNewFile,
                          Cmd::InsertFiles};
        QTest::newRow("window, workspace with a file") << true << 1 << withFiles;
    }

    void enableRules() {
        QFETCH(bool, sourceWindow);
        QFETCH(int, entries);
        QFETCH(QList<int>, available);
        TestSupport::StartedApp started;
        if (sourceWindow)
            QVERIFY(run(Cmd::FileNew));
        // The record is set directly instead of through Open Workspace, which would open source
        // windows and spoil the row with a workspace but no window. Zero entries still means an
        // open workspace, one in which there is nothing for Remove file to act on.
        if (entries >= 0) {
            state().workspace.marker = WorkspaceRecord::kOpenMarker;
            state().workspace.setCount(entries);
        }
        const int commands[] = {Cmd::NewWorkspace,   Cmd::OpenWorkspace,     Cmd::SaveWorkspace,
                                Cmd::CloseWorkspace, Cmd::AddNewFile,        Cmd::InsertFiles,
                                Cmd::RemoveFile,     Cmd::WorkspaceSettings, Cmd::Grayed};
        // The message carries the command's number, since a bare comparison in a loop would not
        // tell which command failed.
        for (int command : commands)
            QVERIFY2(enabled(command) == available.contains(command),
                     qPrintable(QString::number(command)));
    }

    void openWorkspaceOpensItsFilesWithTheFirstActive() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        QCOMPARE(entries(), files);
        QCOMPARE(activePath(), files.first());
        for (const QString& file : files)
            QVERIFY(openPaths().contains(file));
        // The full path is remembered, not the bare name, so it still leads to the workspace when
        // the current folder is a different one.
        QCOMPARE(ProfileKeys::lastws.read(), path("proj.klw"));
        QVERIFY(!state().workspaceModified);
        QCOMPARE(dialogs.fileChoices.first().filter, QString(WorkspaceFile::kFilter));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void openWorkspaceRefusesAnInvalidFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero bytes") << QByteArray();
        // Has the full size of a record, but its first byte is 0 instead of the 0xDE that a
        // workspace file starts with.
        QTest::newRow("all zero") << QByteArray(int(sizeof(WorkspaceRecord)), '\0');
        // The marker is right here, so the count alone makes the record invalid. It is a four-byte
        // little-endian number at offset 10756, and 81 is one more than the 80 entries a record
        // can hold.
        QByteArray badCount(int(sizeof(WorkspaceRecord)), '\0');
        badCount[0] = char(0xDE);
        badCount[10756] = char(81);
        QTest::newRow("count 81") << badCount;
        QByteArray negative = badCount;
        // Sets the highest byte of the count. The bytes 51 00 00 FF read as 0xFF000051, which is
        // -16777135 as a signed number, so a check against the upper limit alone would let it
        // through.
        negative[10759] = char(0xFF);
        QTest::newRow("negative count") << negative;
    }

    void openWorkspaceRefusesAnInvalidFile() {
        QFETCH(QByteArray, bytes);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        writeAll(path("bad.klw"), bytes);
        // With no source window Open Workspace is there even though a workspace is open.
        for (CKeltoDoc* document : documents().documents())
            documents().CloseDocument(*document, false);
        openWorkspace(dialogs, path("bad.klw"));
        // A refused file must leave the loaded workspace as it was: the same entries, still
        // loaded, no window opened and the remembered path unchanged. Reading straight into the
        // live record would break this.
        QCOMPARE(dialogs.lastMessage().text, QString("Invalid WorkSpace File"));
        QCOMPARE(entries(), files);
        QVERIFY(state().workspace.isLoaded());
        QVERIFY(documents().documents().isEmpty());
        QCOMPARE(ProfileKeys::lastws.read(), path("proj.klw"));
    }

    void openWorkspaceSurvivesEntriesThatNameNoFile() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QString good = source("good.asm");
        QDir(m_dir->path()).mkdir("folder");
        // Three of the four entries cannot be opened: one does not exist, one is a folder, and the
        // "x" is only there to make the count 4 before its field is overwritten below.
        const QString file =
            workspaceFile("odd.klw", {path("missing.asm"), path("folder"), good, "x"});
        // The last entry fills its whole field: no terminator before the next field.
        QByteArray bytes = readAll(file);
        // The first entry starts at offset 514 and each takes 128 bytes, so the fourth starts at
        // 514 + 384 = 898. Replacing 128 bytes with 128 others keeps the later fields, the count
        // among them, in place.
        bytes.replace(514 + 3 * 128, 128, QByteArray(128, 'z'));
        writeAll(file, bytes);
        QVERIFY(run(Cmd::FileNew));
        dialogs.choosePaths({file});
        QVERIFY(run(Cmd::OpenWorkspace));
        QVERIFY(state().workspace.isLoaded());
        QCOMPARE(entries().size(), 4);
        // Reading has to stop at the end of the field. A reader that looks for a terminator alone
        // would run on into the following bytes and return a longer text.
        QCOMPARE(entries()[3], QString(128, 'z'));
        QVERIFY(openPaths().contains(good));
        // The untitled window and good.asm. The other three entries bring one message each and do
        // not stop the loading.
        QCOMPARE(documents().documents().size(), 2);
        QCOMPARE(dialogs.messages.size(), 3);
    }

    void openWorkspaceWithoutWindowLoadsAnotherWithoutAsking() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openThreeFileWorkspace(dialogs);
        for (CKeltoDoc* document : documents().documents())
            documents().CloseDocument(*document, false);
        // The workspace being replaced has no unsaved changes, so no question is expected. The
        // same route with changes is covered by the "Open Workspace" rows of
        // unsavedChangesAreOfferedBeforeTheyAreLeft.
        const QString other = source("other.asm");
        openWorkspace(dialogs, workspaceFile("other.klw", {other}));
        QCOMPARE(entries(), QStringList{other});
        QCOMPARE(activePath(), other);
        QCOMPARE(dialogs.messages.size(), 0);
    }

    void saveWorkspaceWritesWhereTheWorkspaceWasRead() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        const QString added = insertFile(dialogs, "added.asm");
        QVERIFY(state().workspaceModified);
        QVERIFY(run(Cmd::SaveWorkspace));
        QVERIFY(!state().workspaceModified);
        // The file is the record byte for byte, so a change to the layout of WorkspaceRecord also
        // changes the file format.
        QCOMPARE(readAll(path("proj.klw")), state().workspace.bytes());
        QCOMPARE(WorkspaceRecord::text(state().workspace.name), QByteArray("proj.klw"));
        // The record holds only "proj.klw", and the current folder is m_elsewhere. Saving by that
        // name alone would create the file here, so the folder has to be remembered from the time
        // of opening.
        QVERIFY(!QFileInfo::exists(QDir(m_elsewhere->path()).filePath("proj.klw")));

        // A separate AppState shows that the file can be read on its own, without help from what
        // the running program still holds in memory.
        AppState reread;
        QVERIFY(WorkspaceFile::ReadWorkspaceFile(reread, path("proj.klw")));
        QCOMPARE(reread.workspace.count(), 4);
        QCOMPARE(WorkspaceRecord::text(reread.workspace.files[4]), added.toLocal8Bit());
    }

    void closeWorkspaceAnsweredNoKeepsTheWindows() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        // Set to a nonzero value so that the check below proves that closing clears it.
        state().workspace.built = 1;
        const int windows = int(documents().documents().size());
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::CloseWorkspace));
        QCOMPARE(dialogs.messageTexts(), QStringList{"Close all Windows in Workspace?"});
        QCOMPARE(dialogs.lastMessage().buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(documents().documents().size(), windows);
        QCOMPARE(state().workspace.marker, std::uint8_t(0));
        QCOMPARE(state().workspace.built, std::uint8_t(0));
        // Closing resets the marker and the built byte but leaves the entries in the record. A
        // filled list is therefore no sign of an open workspace; the marker has to be asked.
        QCOMPARE(entries(), files);
        QCOMPARE(ProfileKeys::lastws.read(), QString());
        QVERIFY(!enabled(Cmd::SaveWorkspace));
        QVERIFY(enabled(Cmd::NewWorkspace));
    }

    void closeWorkspaceClosesOnlyTheWorkspaceWindows() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        // Opened while the workspace is open but not one of its entries. Closing must go by the
        // list of files, not by when a window was opened.
        const QString outside = source("outside.asm");
        documents().OpenDocumentFile(outside);
        dialogs.answer(UserDialogs::Answer::Yes);
        QVERIFY(run(Cmd::CloseWorkspace));
        QStringList left = openPaths();
        QCOMPARE(left.size(), 2);
        QVERIFY(left.contains(outside));
        QVERIFY(left.contains("kelto1"));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // A modified window of the workspace is asked about; Cancel keeps just that one open.
    void closeWorkspaceAsksAboutModifiedWindows_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("keptOpen");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("yes saves")
            << int(UserDialogs::Answer::Yes) << false << QByteArray("; changed\r\nnop\r\n");
        QTest::newRow("no discards")
            << int(UserDialogs::Answer::No) << false << QByteArray("nop\r\n");
        QTest::newRow("cancel keeps it")
            << int(UserDialogs::Answer::Cancel) << true << QByteArray("nop\r\n");
    }

    void closeWorkspaceAsksAboutModifiedWindows() {
        QFETCH(int, answer);
        QFETCH(bool, keptOpen);
        QFETCH(QByteArray, onDisk);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        CKeltoDoc* defs = documentAt(files[1]);
        // An empty selection at the start makes ReplaceSel insert before the existing text, which
        // gives the "; changed\r\nnop\r\n" that the "yes saves" row expects on disk.
        defs->view()->SetSel(0, 0);
        defs->view()->ReplaceSel("; changed\r\n");
        QVERIFY(defs->IsModified());
        // The answers are used in order: this one agrees to closing the windows, the next one
        // replies to the question about the modified defs.inc.
        dialogs.answer(UserDialogs::Answer::Yes);
        dialogs.answer(UserDialogs::Answer(answer));
        QVERIFY(run(Cmd::CloseWorkspace));
        QCOMPARE(dialogs.messages.size(), 2);
        QVERIFY(dialogs.messages[1].text.contains("defs.inc"));
        QCOMPARE(openPaths().contains(files[1]), keptOpen);
        QVERIFY(!openPaths().contains(files[0]));
        // notes.txt comes after defs.inc in the list, so this shows that Cancel at one window does
        // not end the loop over the others. The workspace itself is closed as well, whatever the
        // answer.
        QVERIFY(!openPaths().contains(files[2]));
        QCOMPARE(readAll(files[1]), onDisk);
        QVERIFY(!state().workspace.isOpen());
    }

    void closeWorkspaceOffersToSaveChanges() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openThreeFileWorkspace(dialogs);
        const QByteArray before = readAll(path("proj.klw"));
        dialogs.choosePaths({source("more.asm")});
        QVERIFY(run(Cmd::InsertFiles));
        // Yes saves the workspace and No keeps the windows. The order matters: the question about
        // saving comes before the one about the windows.
        dialogs.answer(UserDialogs::Answer::Yes);
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::CloseWorkspace));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList({"Save Modified Workspace", "Close all Windows in Workspace?"}));
        QCOMPARE(dialogs.messages[0].icon, UserDialogs::Icon::Question);
        const QByteArray after = readAll(path("proj.klw"));
        QVERIFY(after != before);
        QCOMPARE(quint8(after[0]), quint8(0xDE));
        // The low byte of the entry count: the three files from the start plus more.asm.
        QCOMPARE(quint8(after[10756]), quint8(4));
    }

    void addNewFile_data() {
        // The row selected in the list of kinds. It decides the extension added to a name without
        // a dot: row 0 gives .asm and row 1 gives .inc.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("created");
        QTest::newRow("asm without a dot") << 0 << "start"
                                           << "start.asm";
        QTest::newRow("name with a dot stays") << 0 << "start.txt"
                                               << "start.txt";
        QTest::newRow("inc without a dot") << 1 << "defs2"
                                           << "defs2.inc";
    }

    void addNewFile() {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, created);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        fillCreateNew(dialogs, row, typed, m_dir->path());
        QVERIFY(run(Cmd::AddNewFile));
        QCOMPARE(dialogs.dialogsShown.last(), QString(CreateNewDialog::Control::Dialog));
        QCOMPARE(readAll(path(created)), ProjectSource::headerBlock() + "\r\n");
        // The comparison above would still hold if headerBlock changed, since both sides would
        // change together. The literal text pins down what is really written.
        QCOMPARE(readAll(path(created)),
                 QByteArray("; This source file was created using KELTO's Wizard software\r\n"
                            "; Vandrell Software\r\n; \r\n\r\n"));
        QCOMPARE(entries(), files + QStringList{path(created)});
        QCOMPARE(activePath(), path(created));
        QVERIFY(state().workspaceModified);
    }

    void addNewFileKeepsAnExistingFile() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openThreeFileWorkspace(dialogs);
        const QString existing = source("keep.asm", "mov ax, 1\r\n");
        // The location ends in a slash and the name has no extension. The entry must still equal
        // the path of keep.asm, so the slash must not be doubled, and the file found there is
        // listed and opened without being rewritten.
        fillCreateNew(dialogs, 0, "keep", m_dir->path() + "/");
        QVERIFY(run(Cmd::AddNewFile));
        QCOMPARE(readAll(existing), QByteArray("mov ax, 1\r\n"));
        QCOMPARE(entries().last(), existing);
        QCOMPARE(activePath(), existing);
    }

    void addNewFileCancelledOrEmptyChangesNothing() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        cancelDialog(dialogs);
        // The command counts as run even when its dialog is cancelled, so the result of run does
        // not tell whether a file was added; the entries do.
        QVERIFY(run(Cmd::AddNewFile));
        // OK stays disabled while the name is empty.
        fillCreateNew(dialogs, 0, "", m_dir->path());
        QVERIFY(run(Cmd::AddNewFile));
        QCOMPARE(entries(), files);
        QVERIFY(!state().workspaceModified);
    }

    // A folder that is not there is said at once and the dialog stays with what was typed, so
    // the location can be put right; nothing is added.
    void addNewFileInAMissingFolderKeepsTheDialog() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        const QString missing = path("not there");
        bool keptOpen = false;
        QString keptName;
        // The handler returns the dialog's result, so QVERIFY, which returns nothing, cannot be
        // used inside it. It stores what it saw in keptOpen and keptName, and the test checks them
        // after the command has returned.
        dialogs.handleDialog([&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(CreateNewDialog::Control::SourceName)->setText("start");
            dialog.findChild<QLineEdit*>(CreateNewDialog::Control::Location)->setText(missing);
            dialog.findChild<QPushButton*>(CreateNewDialog::Control::Ok)->click();
            keptOpen = dialog.result() != QDialog::Accepted;
            keptName = dialog.findChild<QLineEdit*>(CreateNewDialog::Control::SourceName)->text();
            // The refused OK leaves the dialog open, so it has to be cancelled here for the
            // command to come to an end.
            dialog.findChild<QPushButton*>(CreateNewDialog::Control::Cancel)->click();
            return dialog.result();
        });
        QVERIFY(run(Cmd::AddNewFile));
        QVERIFY(keptOpen);
        QCOMPARE(keptName, QString("start"));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{CreateNewDialog::missingFolderMessage(missing)});
        QCOMPARE(entries(), files);
        QVERIFY(!QFileInfo::exists(missing));
    }

    void addNewFileRefusesWhatDoesNotFit_data() {
        QTest::addColumn<int>("entriesBefore");
        QTest::addColumn<int>("nameLength");
        QTest::newRow("81st entry") << 80 << 5;
        // With ".asm" the name alone is 131 bytes before the folder is added. A field of 128 bytes
        // has room for 127 and a terminator.
        QTest::newRow("path over 127 bytes") << 3 << 127;
    }

    void addNewFileRefusesWhatDoesNotFit() {
        QFETCH(int, entriesBefore);
        QFETCH(int, nameLength);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openThreeFileWorkspace(dialogs);
        // Raises the count without filling the new entries, which is enough to make the record
        // full. The modified flag lives outside the record and stays unset, so the last check
        // still has a meaning.
        state().workspace.setCount(entriesBefore);
        const QString name = QString(nameLength, 'n');
        fillCreateNew(dialogs, 0, name, m_dir->path());
        QVERIFY(run(Cmd::AddNewFile));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastMessage().text.contains(name + ".asm"));
        // The check for room has to come before the file is created; otherwise a refused name
        // would leave a file on disk that no workspace lists.
        QVERIFY(!QFileInfo::exists(path(name + ".asm")));
        QCOMPARE(state().workspace.count(), entriesBefore);
        QVERIFY(!state().workspaceModified);
    }

    void insertFilesAddsThemInTheDialogsOrder() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        // Deliberately not in alphabetical order, so that sorting the chosen files would be
        // noticed.
        const QStringList chosen = {source("z.asm"), source("a.inc"), source("m.txt")};
        dialogs.choosePaths(chosen);
        QVERIFY(run(Cmd::InsertFiles));
        QCOMPARE(dialogs.fileChoices.last().kind, UserDialogs::FileChoice::Kind::OpenMany);
        QCOMPARE(dialogs.fileChoices.last().filter,
                 QString("Assembly (.asm)|*.asm|Include  (.inc)|*.inc|All Files (*.*)|*.*||"));
        QCOMPARE(entries(), files + chosen);
        for (const QString& file : chosen)
            QVERIFY(openPaths().contains(file));
        QVERIFY(state().workspaceModified);
    }

    void insertFilesStopsAtTheFirstThatDoesNotFit() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openThreeFileWorkspace(dialogs);
        // Leaves a single free slot, number 80. The first file takes it, and the second is
        // reported by its path and not opened either.
        state().workspace.setCount(79);
        const QStringList chosen = {source("fits.asm"), source("over.asm")};
        dialogs.choosePaths(chosen);
        QVERIFY(run(Cmd::InsertFiles));
        QCOMPARE(state().workspace.count(), 80);
        QCOMPARE(WorkspaceRecord::text(state().workspace.files[80]), chosen[0].toLocal8Bit());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastMessage().text.contains(chosen[1]));
        QVERIFY(!openPaths().contains(chosen[1]));
    }

    void removeFileIsAChangeToSave() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        dialogs.handleDialog([&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(CreateNewDialog::Control::Kinds);
            // QCOMPARE and QVERIFY leave a function with a plain return, which the handler cannot
            // do because it returns a result. In a lambda of their own they end only the checks,
            // and the dialog is still answered if one fails.
            [&] {
                QCOMPARE(list->count(), 3);
                QCOMPARE(list->item(1)->text(), files[1]);
                QVERIFY(!dialog.findChild<QLineEdit*>(CreateNewDialog::Control::SourceName)
                             ->isEnabled());
                QVERIFY(
                    !dialog.findChild<QPushButton*>(CreateNewDialog::Control::Browse)->isEnabled());
            }();
            // Rows count from 0 while the record counts from 1, so row 1 is the second entry,
            // defs.inc.
            list->setCurrentRow(1);
            dialog.findChild<QPushButton*>(CreateNewDialog::Control::Ok)->click();
            return dialog.result();
        });
        QVERIFY(run(Cmd::RemoveFile));
        QCOMPARE(entries(), QStringList({files[0], files[2]}));
        // Removing takes the file off the list but leaves its window open.
        QVERIFY(openPaths().contains(files[1]));
        QVERIFY(state().workspaceModified);
        dialogs.answer(UserDialogs::Answer::Yes);
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::CloseWorkspace));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList({"Save Modified Workspace", "Close all Windows in Workspace?"}));
        AppState reread;
        QVERIFY(WorkspaceFile::ReadWorkspaceFile(reread, path("proj.klw")));
        QCOMPARE(reread.workspace.count(), 2);
    }

    // Every way of leaving a workspace with unsaved changes asks the same question first.
    void unsavedChangesAreOfferedBeforeTheyAreLeft_data() {
        QTest::addColumn<int>("leaving");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("goesOn");
        // The index of each text is passed as "leaving" and must match the order of the enum in
        // the test. Five ways with four answers give 20 rows.
        const char* ways[] = {"Exit", "closing the main window", "Open Workspace", "New Workspace",
                              "Close Workspace"};
        const struct {
            const char* name;
            UserDialogs::Answer answer;
            bool saveFails;
            bool goesOn;
        } answers[] = {{"yes saves", UserDialogs::Answer::Yes, false, true},
                       {"no drops", UserDialogs::Answer::No, false, true},
                       {"cancel stays", UserDialogs::Answer::Cancel, false, false},
                       {"failed save stays", UserDialogs::Answer::Yes, true, false}};
        for (int way = 0; way < int(std::size(ways)); ++way)
            for (const auto& answer : answers)
                QTest::addRow("%s, %s", ways[way], answer.name)
                    << way << int(answer.answer) << answer.saveFails << answer.goesOn;
    }

    void unsavedChangesAreOfferedBeforeTheyAreLeft() {
        QFETCH(int, leaving);
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, goesOn);
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        const QStringList files = openThreeFileWorkspace(dialogs);
        const QString added = insertFile(dialogs, "added.asm");
        QVERIFY(state().workspaceModified);
        // A folder with the name of the workspace file makes the save fail, because a folder
        // cannot be opened for writing.
        if (saveFails) {
            QVERIFY(QFile::remove(path("proj.klw")));
            QVERIFY(QDir(m_dir->path()).mkdir("proj.klw"));
        }
        const QString other = source("other.asm");
        const QString otherWorkspace = workspaceFile("other.klw", {other});

        dialogs.answer(UserDialogs::Answer(answer));
        // The same order as the ways in the data function, since the row carries only the number:
        // 0 is Exit and 4 is Close.
        enum { Exit, CloseMainWindow, Open, New, Close };
        switch (leaving) {
        case Exit:
            QVERIFY(run(Cmd::Exit));
            QCOMPARE(!app().mainFrame()->isVisible(), goesOn);
            break;
        case CloseMainWindow:
            QCOMPARE(app().mainFrame()->close(), goesOn);
            break;
        case Open:
            // With no source window, Open Workspace is offered while a workspace is open.
            for (CKeltoDoc* document : documents().documents())
                documents().CloseDocument(*document, false);
            // When the answer stops the command, this path is not used and the old entries stay;
            // the comparison below covers both outcomes.
            dialogs.choosePaths({otherWorkspace});
            QVERIFY(run(Cmd::OpenWorkspace));
            QCOMPARE(entries() == QStringList{other}, goesOn);
            break;
        case New:
            // The menu offers it only with no workspace open; the wizard still guards itself.
            cancelDialog(dialogs);
            ProjectWizard::OnNewWorkspace(state(), documents());
            QCOMPARE(dialogs.dialogsShown.contains(CreateNewDialog::Control::Dialog), goesOn);
            break;
        case Close:
            // Replies to the question about closing the windows, which comes up only if the first
            // answer lets the closing go on.
            dialogs.answer(UserDialogs::Answer::No);
            QVERIFY(run(Cmd::CloseWorkspace));
            QCOMPARE(!state().workspace.isOpen(), goesOn);
            break;
        }

        QVERIFY(!dialogs.messages.isEmpty());
        QCOMPARE(dialogs.messages.first().text, QString("Save Modified Workspace"));
        QCOMPARE(dialogs.messages.first().buttons, UserDialogs::Buttons::YesNoCancel);
        QCOMPARE(dialogs.messages.first().icon, UserDialogs::Icon::Question);
        const bool saved = answer == int(UserDialogs::Answer::Yes) && !saveFails;
        AppState reread;
        // In the failing rows the path is now a folder, so reading must fail too. Otherwise the
        // file holds four entries if the changes were saved and the original three if they were
        // not.
        QCOMPARE(WorkspaceFile::ReadWorkspaceFile(reread, path("proj.klw")), !saveFails);
        if (!saveFails)
            QCOMPARE(reread.workspace.count(), saved ? 4 : 3);
        // The second message reports the failed save and names the file concerned.
        if (saveFails)
            QVERIFY(dialogs.messages[1].text.contains(path("proj.klw")));
        // Staying must lose nothing: the added entry, the loaded record, the modified flag and the
        // visible main window are all still there, so the user can try again.
        if (!goesOn) {
            QCOMPARE(entries(), files + QStringList{added});
            QVERIFY(state().workspace.isLoaded());
            QVERIFY(state().workspaceModified);
            QVERIFY(app().mainFrame()->isVisible());
        } else if (leaving == Open || leaving == Close) {
            // The changes end with the workspace they belong to.
            QVERIFY(!state().workspaceModified);
        }
    }

    // Declined at closing, the changes do not follow into the next workspace.
    void theNextWorkspaceStartsUnmodified() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        openThreeFileWorkspace(dialogs);
        insertFile(dialogs, "added.asm");
        // The first No declines saving and the second keeps the windows open.
        dialogs.answer(UserDialogs::Answer::No);
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::CloseWorkspace));
        dialogs.choosePaths({workspaceFile("other.klw", {source("other.asm")})});
        QVERIFY(run(Cmd::OpenWorkspace));
        dialogs.answer(UserDialogs::Answer::No);
        QVERIFY(run(Cmd::CloseWorkspace));
        // The second workspace brings only the question about its windows. A modified flag left
        // over from the first would put another "Save Modified Workspace" before it.
        QCOMPARE(dialogs.messageTexts(),
                 QStringList({"Save Modified Workspace", "Close all Windows in Workspace?",
                              "Close all Windows in Workspace?"}));
        QVERIFY(dialogs.unexpected.isEmpty());
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated meta-object code has to
// be included below, after the class.
VKELTO_TEST_MAIN(TestWorkspaceCommands)
#include "tst_workspacecommands.moc"

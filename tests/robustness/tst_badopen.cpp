/*
 * Drives File > Open with awkward files and checks what reaches the view, the disk and the user.
 * Each test builds its files in a temporary folder, starts the application with scripted dialogs
 * and opens a path through the command router. The binary and the very large file must show their
 * exact bytes and then save correctly. The paths that cannot be opened must give one warning and
 * leave the document list, the entry signal and the recent files as they were.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <unistd.h>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/TextFile.h"

// Files that are not what an editor expects, opened through File > Open: either the file's
// bytes arrive whole, or the user reads why it could not be opened and nothing changes.
class TestBadOpen : public QObject {
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& bytes) {
        // A failed QVERIFY returns from this helper only: the test is marked failed, but its body
        // runs on.
        QVERIFY(TestSupport::writeFile(path, bytes));
    }

    // Opens path through the real command, answering the file dialog with it.
    static CKeltoDoc* open(TestSupport::StartedApp& started, ScriptedDialogs& dialogs,
                           const QString& path) {
        // The answer is queued first, because the command asks for the path while it executes.
        dialogs.choosePaths({path});
        const auto before = started.app().documents().documents().size();
        started.app().router().execute(Cmd::FileOpen);
        const auto documents = started.app().documents().documents();
        // A longer list is the sign of success. Null means that no document was added; otherwise
        // the new one is taken to be the last.
        return documents.size() > before ? documents.last() : nullptr;
    }

private slots:
    void init() { TestSupport::clearProfile(); }

    void binaryFileArrivesByteForByte() {
        QTemporaryDir folder;
        QByteArray bytes;
        // 1024 bytes, each value from 0 to 255 four times. LF (10) and CR (13) occur only singly,
        // never as a CR LF pair, so a conversion of line breaks on opening would show in the
        // comparison.
        for (int round = 0; round < 4; ++round)
            for (int c = 0; c < 256; ++c)
                bytes.append(static_cast<char>(c));
        const QString path = folder.filePath("program.com");
        writeFile(path, bytes);

        // Declared before the application and therefore destroyed after it, so the scripted
        // dialogs outlive the shutdown.
        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = open(started, dialogs, path);
        QVERIFY(document);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(document->view()->content(), bytes);
        QVERIFY(!document->IsModified());

        // Saving changes only the line breaks (to CR LF, and one at the end); every other
        // byte, the zero bytes included, is written back.
        document->view()->SetSel(0, 0);
        // With the empty selection at 0 this inserts before the first byte, and it gives the save
        // a change to write.
        document->view()->ReplaceSel("X");
        QVERIFY(started.app().router().execute(Cmd::FileSave));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(TestSupport::readFile(path), TextFile::withCrLf("X" + bytes + "\n"));
        QVERIFY(!document->IsModified());
    }

    void hundredMegabyteFileOpensWholeAndSavesWhole() {
        QTemporaryDir folder;
        const QByteArray line = "\tMOV AX, BX ; a line of a very long source file\r\n";
        // The line has 49 bytes. 104857600 / 49 gives 2139951 with 1 left over, so one more line
        // is needed to pass 100 MB: 2139952 lines, 104857648 bytes.
        const qsizetype lines = 100 * 1024 * 1024 / line.size() + 1;
        const QByteArray bytes = line.repeated(lines);
        QVERIFY(bytes.size() > 100 * 1024 * 1024);
        const QString path = folder.filePath("huge.asm");
        writeFile(path, bytes);

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = open(started, dialogs, path);
        QVERIFY(document);
        QVERIFY(dialogs.messages.isEmpty());
        // The text ends with a line break, so an empty line follows the last one: 2139953 in all.
        QCOMPARE(document->view()->GetLineCount(), int(lines) + 1);
        QCOMPARE(document->view()->content().size(), bytes.size());

        // Marks the document as changed without touching its text. Every line already ends in CR
        // LF, the last one too, so the saved file must equal the original exactly.
        document->SetModifiedFlag(true);
        QVERIFY(started.app().router().execute(Cmd::FileSave));
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(TestSupport::readFile(path) == bytes);
    }

    // Three of the reasons are the system's error texts for ENOENT, ENOTDIR and EACCES; the folder
    // row expects a sentence that is not one of those.
    void unopenablePathIsReportedAndChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("removed after it was chosen") << "gone.asm"
                                                     << "No such file or directory";
        QTest::newRow("a folder") << "folder.asm"
                                  << "It is a folder, not a file.";
        QTest::newRow("below a regular file") << "plain.txt/inner.asm"
                                              << "Not a directory";
        QTest::newRow("unreadable") << "locked.asm"
                                    << "Permission denied";
    }
    void unopenablePathIsReportedAndChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        writeFile(folder.filePath("gone.asm"), "MOV AX, BX\r\n");
        QDir(folder.path()).mkdir("folder.asm");
        writeFile(folder.filePath("plain.txt"), "text\r\n");
        writeFile(folder.filePath("locked.asm"), "MOV AX, BX\r\n");
        // The owner may write but not read, so opening the file for reading fails with EACCES.
        QFile::setPermissions(folder.filePath("locked.asm"), QFileDevice::WriteOwner);
        if (name == "locked.asm" && geteuid() == 0)
            QSKIP("the superuser reads files whatever their permissions");
        const QString path = folder.filePath(name);

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        // Taken after the application has started, so nothing that happens during the start is
        // counted as an effect of the failed open.
        const QStringList recentBefore = started.app().documents().recentFiles();
        QSignalSpy entries(&started.app().documents(), &DocumentManager::openFileEntryAdded);
        // The set-up is the same for every row. This file exists while the application starts and
        // is gone before the command runs; the other rows do not use it.
        QFile::remove(folder.filePath("gone.asm"));

        QVERIFY(!open(started, dialogs, path));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.lastMessage().text,
                 QString("Cannot open the file \"%1\":\n%2").arg(path, reason));
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Warning);
        QVERIFY(started.app().documents().documents().isEmpty());
        QCOMPARE(entries.count(), 0);
        QCOMPARE(started.app().documents().recentFiles(), recentBefore);
    }
};

VKELTO_TEST_MAIN(TestBadOpen)
#include "tst_badopen.moc"

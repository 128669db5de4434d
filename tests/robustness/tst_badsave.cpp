#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"

// Saves that cannot be done: the user reads why, the old file stays as it was, and the text in
// the window stays whole and marked as unsaved so that nothing typed is lost.
class TestBadSave : public QObject {
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QVERIFY(TestSupport::writeFile(path, bytes));
    }

    static void replaceText(CKeltoDoc& document, const QString& text) {
        document.view()->SetSel(0, -1);
        document.view()->ReplaceSel(text);
    }

    static void verifyKeptUnsaved(const ScriptedDialogs& dialogs, const CKeltoDoc& document,
                                  const QString& path, const QString& text) {
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.lastMessage().text.startsWith(
                     QString("Cannot save the file \"%1\":\n").arg(path)),
                 qPrintable(dialogs.lastMessage().text));
        QCOMPARE(dialogs.lastMessage().icon, UserDialogs::Icon::Warning);
        QVERIFY(document.IsModified());
        // The one change a failed save makes is the line break it adds at the end.
        QCOMPARE(document.view()->GetText(), text + "\r\n");
    }

private slots:
    void init() { TestSupport::clearProfile(); }

    void saveAsBelowARegularFile() {
        QTemporaryDir folder;
        writeFile(folder.filePath("plain.txt"), "keep me\r\n");
        const QString path = folder.filePath("plain.txt/new.asm");

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = started.app().documents().OnFileNew();
        replaceText(*document, "MOV AX, BX");
        dialogs.choosePaths({path});
        started.app().router().execute(Cmd::FileSaveAs);

        verifyKeptUnsaved(dialogs, *document, path, "MOV AX, BX");
        QVERIFY(document->GetPathName().isEmpty());
        QCOMPARE(TestSupport::readFile(folder.filePath("plain.txt")), QByteArray("keep me\r\n"));
    }

    void saveIntoAFolderThatVanished() {
        QTemporaryDir folder;
        QDir(folder.path()).mkdir("project");
        const QString path = folder.filePath("project/main.asm");
        writeFile(path, "old\r\n");

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = started.app().documents().OpenDocumentFile(path);
        QVERIFY(document);
        replaceText(*document, "new text");
        QVERIFY(QDir(folder.filePath("project")).removeRecursively());
        started.app().router().execute(Cmd::FileSave);

        verifyKeptUnsaved(dialogs, *document, path, "new text");
        QVERIFY(!QFileInfo::exists(folder.filePath("project")));
        QCOMPARE(document->GetPathName(), path);
    }

    void saveBeyondTheFileSizeLimitKeepsTheOldFile() {
        // The program's own save runs in a child process whose file-size limit is lowered just
        // before it: had the program not set the limit's signal aside, the child would end by
        // that signal with its text unsaved.
        QTemporaryDir folder;
        const QString path = folder.filePath("main.asm");
        writeFile(path, "old\r\n");
        constexpr int kLength = 260000;
        QProcess child;
        child.start(TestSupport::helperPath("helper_appsave"),
                    {path, QString::number(kLength), QString::number(16 * 1024)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QList<QByteArray> saves = child.readAllStandardOutput().split('\n');
        QCOMPARE(saves.size(), 3);
        const QList<QByteArray> refused = saves[0].split('\t');
        QCOMPARE(refused.size(), 3);
        QCOMPARE(refused[0], QString("Cannot save the file \"%1\":\\n%2")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG)))
                                 .toLocal8Bit());
        QCOMPARE(refused[1], QByteArray("modified"));
        QCOMPARE(refused[2], QByteArray("5"));

        // With room again the same text is saved whole, and no piece of the failed one stays.
        QCOMPARE(saves[1], "\tsaved\t" + QByteArray::number(kLength));
        QCOMPARE(TestSupport::readFile(path),
                 QByteArray("\tMOV AX, BX\r\n").repeated(kLength / 13));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"main.asm"});
    }

    void saveKeepsTheFilesPermissionsAndOwner_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherOwner");
        QTest::newRow("0640, Save") << int(Cmd::FileSave) << 0640 << false;
        QTest::newRow("0444, overwritten by Save As") << int(Cmd::FileSaveAs) << 0444 << false;
        QTest::newRow("another owner and group") << int(Cmd::FileSave) << 0664 << true;
    }
    void saveKeepsTheFilesPermissionsAndOwner() {
        QFETCH(int, command);
        QFETCH(int, mode);
        QFETCH(bool, otherOwner);
        QTemporaryDir folder;
        const QString path = folder.filePath("main.asm");
        writeFile(path, "old\r\n");
        const QByteArray name = QFile::encodeName(path);
        // Only the superuser may give a file away; anyone may hand it to a group of their own.
        uid_t owner = geteuid();
        gid_t group = getegid();
        if (otherOwner) {
            if (geteuid() == 0) {
                owner = 4242;
                group = 4243;
            } else {
                gid_t groups[64];
                const int count = getgroups(64, groups);
                for (int i = 0; i < count; ++i)
                    if (groups[i] != getegid())
                        group = groups[i];
                if (group == getegid())
                    QSKIP("the user belongs to no second group");
            }
            QCOMPARE(chown(name.constData(), owner, group), 0);
        }
        QCOMPARE(chmod(name.constData(), static_cast<mode_t>(mode)), 0);

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = started.app().documents().OpenDocumentFile(path);
        QVERIFY(document);
        replaceText(*document, "new text");
        dialogs.choosePaths({path});
        QVERIFY(started.app().router().execute(command));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(TestSupport::readFile(path), QByteArray("new text\r\n"));

        struct stat status {};
        QCOMPARE(stat(name.constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), mode);
        QCOMPARE(status.st_uid, owner);
        QCOMPARE(status.st_gid, group);
    }

    void saveOfAReadOnlyFileAsksForAnotherName() {
        if (geteuid() == 0)
            QSKIP("the superuser writes files whatever their permissions");
        QTemporaryDir folder;
        const QString path = folder.filePath("main.asm");
        writeFile(path, "old\r\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner);

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = started.app().documents().OpenDocumentFile(path);
        QVERIFY(document);
        replaceText(*document, "new text");
        dialogs.cancelChoice();
        started.app().router().execute(Cmd::FileSave);

        QCOMPARE(dialogs.fileChoices.size(), 1);
        QCOMPARE(dialogs.fileChoices.first().kind, UserDialogs::FileChoice::Kind::Save);
        QVERIFY(document->IsModified());
        QCOMPARE(TestSupport::readFile(path), QByteArray("old\r\n"));
    }

    // Save on a read-only file goes to Save As; naming the same file there, and so agreeing to
    // replace it, overwrites a file of the user's own and leaves it read-only; someone else's
    // read-only file stays as it was. The save runs in a child process as an ordinary user.
    void chosenOverwriteOfAReadOnlyFile_data() {
        QTest::addColumn<bool>("ownFile");
        QTest::addColumn<bool>("secondName");
        QTest::newRow("own file") << true << false;
        QTest::newRow("own file with a second name") << true << true;
        QTest::newRow("another user's file") << false << false;
    }
    void chosenOverwriteOfAReadOnlyFile() {
        QFETCH(bool, ownFile);
        QFETCH(bool, secondName);
        constexpr uid_t kUser = 65534;
        const bool root = geteuid() == 0;
        if (!ownFile && !root)
            QSKIP("only the superuser can give a file to another user");
        QTemporaryDir folder;
        const QString path = folder.filePath("main.asm");
        const QString other = folder.filePath("other.asm");
        writeFile(path, "old\r\n");
        const QByteArray name = QFile::encodeName(path);
        if (secondName)
            QCOMPARE(link(name.constData(), QFile::encodeName(other).constData()), 0);
        // As the superuser, the folder and the own file go to an ordinary user, who saves.
        if (root) {
            QCOMPARE(chown(QFile::encodeName(folder.path()).constData(), kUser, kUser), 0);
            if (ownFile)
                QCOMPARE(chown(name.constData(), kUser, kUser), 0);
        }
        QCOMPARE(chmod(name.constData(), 0444), 0);
        struct stat before {};
        QCOMPARE(stat(name.constData(), &before), 0);

        QProcess child;
        child.start(TestSupport::helperPath("helper_appsave"), {"--as-owner", path});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QByteArray output = child.readAllStandardOutput();
        QVERIFY(output.endsWith('\n'));
        const QList<QByteArray> result = output.chopped(1).split('\t');
        QCOMPARE(result.size(), 4);
        // Save asked for a name first, as for any file that cannot be written.
        QCOMPARE(result[3], QByteArray("1"));

        struct stat after {};
        QCOMPARE(stat(name.constData(), &after), 0);
        QCOMPARE(int(after.st_mode & 07777), 0444);
        QCOMPARE(after.st_uid, before.st_uid);
        if (ownFile) {
            QCOMPARE(result[0], QByteArray());
            QCOMPARE(result[1], QByteArray("saved"));
            QCOMPARE(TestSupport::readFile(path), QByteArray("new text\r\n"));
        } else {
            QVERIFY2(result[0].startsWith(
                         QString("Cannot save the file \"%1\":").arg(path).toLocal8Bit()),
                     result[0].constData());
            QCOMPARE(result[1], QByteArray("modified"));
            QCOMPARE(TestSupport::readFile(path), QByteArray("old\r\n"));
        }
        if (secondName) {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(TestSupport::readFile(other), QByteArray("new text\r\n"));
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 secondName ? 2 : 1);
    }
};

VKELTO_TEST_MAIN(TestBadSave)
#include "tst_badsave.moc"

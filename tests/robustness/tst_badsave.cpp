#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CommandIds.h"
#include "mainframe/CommandRouter.h"

namespace {

// Makes every write of this process beyond a few kilobytes fail as on a full disk, for as long
// as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

} // namespace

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

    void saveOnAFullDiskKeepsTheOldFile() {
        QTemporaryDir folder;
        const QString path = folder.filePath("main.asm");
        writeFile(path, "old\r\n");

        ScriptedDialogs dialogs;
        TestSupport::StartedApp started;
        CKeltoDoc* document = started.app().documents().OpenDocumentFile(path);
        QVERIFY(document);
        const QString text = QString("\tMOV AX, BX\r\n").repeated(20000) + "END";
        replaceText(*document, text);
        {
            FileSizeLimit full(16 * 1024);
            QVERIFY(full.active());
            started.app().router().execute(Cmd::FileSave);
        }
        verifyKeptUnsaved(dialogs, *document, path, text);
        QCOMPARE(TestSupport::readFile(path), QByteArray("old\r\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"main.asm"});

        // With room again the same text is saved whole.
        QVERIFY(started.app().router().execute(Cmd::FileSave));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(TestSupport::readFile(path), (text + "\r\n").toLatin1());
        QVERIFY(!document->IsModified());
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
};

VKELTO_TEST_MAIN(TestBadSave)
#include "tst_badsave.moc"

/*
 * Runs the whole program on real files and checks when a recovery file exists and what it holds.
 * Each test opens or creates a document, types into its view with key events and compares the
 * recovery file with the view's text and caret. Writing is delayed, so a test either polls until
 * the file matches or calls flush() to have it written. The tests share the default recovery
 * folder, which init() clears because the comparison expects exactly one file there. Answers to
 * dialogs are queued before the call that asks for them.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "RunningApp.h"
#include "editor/DocumentRecovery.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryFolder.h"

namespace {

// Gives bare file names, so callers join them to the folder again before reading. A folder that
// does not exist gives an empty list.
QStringList recoveryFiles() {
    return QDir(RecoveryFolder::defaultPath()).entryList({"*.vkr"}, QDir::Files);
}

// Waits until the one recovery file there is holds the view's text and caret.
bool recoveryFileHolds(const CKeltoView& view) {
    // Looks once per call; the waiting comes from QTRY_VERIFY, which calls this again until it
    // gives true or the time is up.
    const QStringList files = recoveryFiles();
    // Also keeps first() below from being called on an empty list.
    if (files.size() != 1)
        return false;
    const RecoveryFile::Result read =
        RecoveryFile::read(QDir(RecoveryFolder::defaultPath()).filePath(files.first()));
    // The state is tested first because a read can come back without one. That counts as not yet
    // matching, so a polling caller tries again.
    return read.state && read.state->text == view.content() &&
           read.state->header.caret == view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

} // namespace

// While a document has unsaved changes, the running program keeps them in a recovery file,
// which goes when they are saved, reverted or closed without saving.
class TestRecoveryFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init();
    void cleanup();
    void typingIsKept();
    void fileGoes_data();
    void fileGoes();
    void firstTextIsTheFiles_data();
    void firstTextIsTheFiles();
    void firstTextIsNotAnotherFile_data();
    void firstTextIsNotAnotherFile();
    void cleanExitLeavesNone();
};

// Qt Test calls this before each test and each data row, so a file left behind by one row cannot
// upset the count in the next.
void TestRecoveryFiles::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(RecoveryFolder::defaultPath()).removeRecursively();
}

void TestRecoveryFiles::cleanup() {
    m_dir.reset();
}

// Typing "nop " puts the caret at 4, Delete takes the "m" behind it, and Right moves the caret to
// 5 without changing the text. The poll therefore passes only once the file holds that last caret
// position too.
void TestRecoveryFiles::typingIsKept() {
    RunningApp program;
    QVERIFY(program.started);
    const QString path = QDir(m_dir->path()).filePath("kept.asm");
    QVERIFY(TestSupport::writeFile(path, "mov ax, 1\r\nint 21h\r\n"));
    CKeltoDoc* document = program.app->documents().OpenDocumentFile(path);
    QVERIFY(document);
    CKeltoView* view = document->view();
    // Opening a document alone must not create a recovery file.
    QVERIFY(recoveryFiles().isEmpty());
    view->setFocus();
    QTest::keyClicks(view, "nop ");
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Right);
    QTRY_VERIFY(recoveryFileHolds(*view));
    const RecoveryFile::Result read =
        RecoveryFile::read(QDir(RecoveryFolder::defaultPath()).filePath(recoveryFiles().first()));
    QCOMPARE(read.state->header.name, path);
    QVERIFY(!read.state->header.untitled);
    QVERIFY(read.state->header.baseExists);
    // The base size is that of the file on disk, 20 bytes, not that of the edited text, which has
    // 20 + 4 - 1 = 23.
    QCOMPARE(read.state->header.baseSize, QFileInfo(path).size());
    QCOMPARE(read.state->text, QByteArray("nop ov ax, 1\r\nint 21h\r\n"));
    program.dialogs->answer(UserDialogs::Answer::No);
    QVERIFY(program.app->documents().CloseDocument(*document));
    QVERIFY(recoveryFiles().isEmpty());
    QVERIFY(program.dialogs->unexpected.isEmpty());
}

enum class Ending { Save, SaveAsUntitled, CloseAnsweredNo, CloseUnasked, UndoToSaved, Reload };
// Lets the enum be a column type in the test data.
Q_DECLARE_METATYPE(Ending)

void TestRecoveryFiles::fileGoes_data() {
    QTest::addColumn<Ending>("ending");
    // Chooses between a new document without a file and one opened from disk.
    QTest::addColumn<bool>("untitled");
    QTest::newRow("saved") << Ending::Save << false;
    QTest::newRow("untitled saved as") << Ending::SaveAsUntitled << true;
    QTest::newRow("closed, not saved") << Ending::CloseAnsweredNo << false;
    QTest::newRow("closed without asking") << Ending::CloseUnasked << true;
    QTest::newRow("undone to the saved text") << Ending::UndoToSaved << false;
    QTest::newRow("reloaded") << Ending::Reload << false;
}

// Brings a document to the point where its recovery file exists, ends the unsaved state in one of
// six ways, and expects the file to be gone.
void TestRecoveryFiles::fileGoes() {
    QFETCH(Ending, ending);
    QFETCH(bool, untitled);
    RunningApp program;
    QVERIFY(program.started);
    DocumentManager& documents = program.app->documents();
    const QString path = QDir(m_dir->path()).filePath("goes.asm");
    QVERIFY(TestSupport::writeFile(path, "ret\r\n"));
    CKeltoDoc* document = untitled ? documents.OnFileNew() : documents.OpenDocumentFile(path);
    QVERIFY(document);
    CKeltoView* view = document->view();
    view->setFocus();
    QTest::keyClicks(view, "push ax");
    // Without this wait the checks at the end could pass simply because no file had been written
    // yet.
    QTRY_VERIFY(recoveryFileHolds(*view));
    if (untitled)
        QVERIFY(RecoveryFile::read(
                    QDir(RecoveryFolder::defaultPath()).filePath(recoveryFiles().first()))
                    .state->header.untitled);
    switch (ending) {
    case Ending::Save:
        QVERIFY(documents.DoFileSave(*document));
        break;
    case Ending::SaveAsUntitled:
        // An untitled document has no path to save to, so the save asks for one and gets this.
        program.dialogs->choosePaths({QDir(m_dir->path()).filePath("new.asm")});
        QVERIFY(documents.DoFileSave(*document));
        break;
    case Ending::CloseAnsweredNo:
        program.dialogs->answer(UserDialogs::Answer::No);
        QVERIFY(documents.CloseDocument(*document));
        break;
    case Ending::CloseUnasked:
        // No answer is queued here, since closing this way must not ask about the unsaved text.
        QVERIFY(documents.CloseDocument(*document, false));
        break;
    case Ending::UndoToSaved:
        // Counts no steps, because Scintilla may join several typed letters into one undo step.
        // The loop stops when the view is back at its saved text.
        while (view->IsModified())
            view->SendScintilla(QsciScintillaBase::SCI_UNDO);
        break;
    case Ending::Reload:
        QVERIFY(documents.ReloadDocument(*document));
        break;
    }
    // Checked without waiting: the file has to be gone when the call above returns. The flush then
    // carries out any write still pending, and the second check shows that none brings the file
    // back.
    QVERIFY(recoveryFiles().isEmpty());
    QVERIFY(documents.recovery().flush());
    QVERIFY(recoveryFiles().isEmpty());
    QVERIFY(program.dialogs->unexpected.isEmpty());
}

void TestRecoveryFiles::firstTextIsTheFiles_data() {
    QTest::addColumn<QByteArray>("file");
    // When set, Delete is pressed before typing, so the first change takes text away instead of
    // adding it.
    QTest::addColumn<bool>("erasesFirst");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF; caf\xC3\xA9\r\nmov ax, 1\r\n")
                                << false;
    // Nothing is left after the mark, so the view holds just the typed "nop".
    QTest::newRow("the mark alone") << QByteArray("\xEF\xBB\xBF") << false;
    QTest::newRow("lone LF and CR, erased first")
        << QByteArray("mov ax, 1\nint 21h\rret\r\n\n") << true;
    QTest::newRow("8-bit") << QByteArray("; caf\xE9\r\nmov al, 0FFh\r\n") << false;
    // The bytes after the mark are not valid UTF-8. Delete has to take the single byte E9, which
    // leaves "t", E9 and the line break.
    QTest::newRow("a mark, then 8-bit, erased first")
        << QByteArray("\xEF\xBB\xBF\xE9t\xE9\r\n") << true;
}

// The first text of a recovery file is read from the document's unchanged file: it is byte
// for byte what the view holds, the first change and the later ones applied.
void TestRecoveryFiles::firstTextIsTheFiles() {
    QFETCH(QByteArray, file);
    QFETCH(bool, erasesFirst);
    RunningApp program;
    QVERIFY(program.started);
    const QString path = QDir(m_dir->path()).filePath("read.asm");
    QVERIFY(TestSupport::writeFile(path, file));
    CKeltoDoc* document = program.app->documents().OpenDocumentFile(path);
    QVERIFY(document);
    CKeltoView* view = document->view();
    view->setFocus();
    if (erasesFirst)
        QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClicks(view, "nop");

    // The view does not hold the UTF-8 mark, so its three bytes are left out of the expected text.
    QByteArray expected = file.startsWith("\xEF\xBB\xBF") ? file.mid(3) : file;
    if (erasesFirst)
        expected.remove(0, 1);
    // Ties the view to the file's own bytes first. The comparisons of recovery file and view below
    // then vouch for the file's bytes as well.
    QCOMPARE(view->content(), "nop" + expected);
    QTRY_VERIFY(recoveryFileHolds(*view));
    // A change made after the first text was written, turning "nop" into "no", has to reach the
    // recovery file too.
    QTest::keyClick(view, Qt::Key_Backspace);
    QVERIFY(program.app->documents().recovery().flush());
    QTRY_VERIFY(recoveryFileHolds(*view));
}

enum class Unlike { ChangedOnDisk, SavedWithBreaksConverted, Recovered };
Q_DECLARE_METATYPE(Unlike)

void TestRecoveryFiles::firstTextIsNotAnotherFile_data() {
    QTest::addColumn<Unlike>("unlike");
    QTest::newRow("file changed after the first key") << Unlike::ChangedOnDisk;
    QTest::newRow("saved with its line breaks converted") << Unlike::SavedWithBreaksConverted;
    QTest::newRow("recovered beside its file") << Unlike::Recovered;
}

// When the file is not, or no longer, the text the document was at when it left its saved
// state, the recovery file holds the view's text, not the file's.
void TestRecoveryFiles::firstTextIsNotAnotherFile() {
    QFETCH(Unlike, unlike);
    RunningApp program;
    QVERIFY(program.started);
    DocumentManager& documents = program.app->documents();
    // Written only when asked, so that the file can change before the writer reads it.
    documents.recovery().setDelay(std::chrono::hours(1));
    const QString path = QDir(m_dir->path()).filePath("other.asm");
    // Only this case starts with bare LF breaks, which gives the save something to convert.
    const QByteArray file = unlike == Unlike::SavedWithBreaksConverted
                                ? QByteArray("mov ax, 1\nint 21h\n")
                                : QByteArray("mov ax, 1\r\nint 21h\r\n");
    QVERIFY(TestSupport::writeFile(path, file));
    if (unlike == Unlike::ChangedOnDisk) {
        // The file system's clock may tick more slowly than the test runs: written again within
        // one tick, a file of the same size would still show the time it was read at. Dated a
        // day back, its rewrite shows another time from the moment it is written.
        QFile dated(path);
        // Opening for reading and writing keeps the contents. The date is set before the document
        // is opened, so the program reads the file with the old time.
        QVERIFY(dated.open(QIODevice::ReadWrite));
        QVERIFY(dated.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                  QFileDevice::FileModificationTime));
    }
    CKeltoDoc* document = nullptr;
    if (unlike == Unlike::Recovered) {
        RecoveryState state;
        // Name and size match the file on disk, and the text differs from it only in the case of
        // its letters.
        state.header.name = path;
        state.header.baseExists = true;
        state.header.baseSize = file.size();
        // As long as the file, so that only its bytes tell the two apart.
        state.text = "MOV AX, 1\r\nINT 21H\r\n";
        document = documents.OpenRecovered(state, false);
    } else {
        document = documents.OpenDocumentFile(path);
    }
    QVERIFY(document);
    CKeltoView* view = document->view();
    view->setFocus();
    if (unlike == Unlike::SavedWithBreaksConverted) {
        QTest::keyClicks(view, "nop");
        QVERIFY(documents.DoFileSave(*document));
        // After the save and this flush no recovery file is left, so the keys typed next start
        // from the newly saved state.
        QVERIFY(documents.recovery().flush());
        QVERIFY(recoveryFiles().isEmpty());
    }
    // Takes the document out of its saved state. With the delay of an hour nothing is written yet,
    // which leaves room to change the file first.
    QTest::keyClicks(view, "; ");
    if (unlike == Unlike::ChangedOnDisk) {
        QFile changed(path);
        QVERIFY(changed.open(QIODevice::ReadWrite));
        const QDateTime modified = changed.fileTime(QFileDevice::FileModificationTime);
        // Overwrites the file in place with the same 20 bytes in length, so its size does not give
        // the change away.
        QCOMPARE(changed.write("MOV AX, 1\r\nINT 21H\r\n"), file.size());
        QVERIFY(changed.setFileTime(modified.addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QVERIFY(documents.recovery().flush());
    // Checked once, without polling: the file has to match as soon as flush() returns.
    QVERIFY(recoveryFileHolds(*view));
    // One more key shows that later writes also stay with the view's text.
    QTest::keyClicks(view, "x");
    QVERIFY(documents.recovery().flush());
    QVERIFY(recoveryFileHolds(*view));
}

void TestRecoveryFiles::cleanExitLeavesNone() {
    {
        // The inner block destroys the program before the last check, so a recovery file written
        // while it shuts down would be noticed.
        RunningApp program;
        QVERIFY(program.started);
        CKeltoView* view = program.app->documents().OnFileNew()->view();
        view->setFocus();
        QTest::keyClicks(view, "nop");
        QTRY_VERIFY(recoveryFileHolds(*view));
        // One answer is enough, as only one document has unsaved text.
        program.dialogs->answer(UserDialogs::Answer::No);
        QVERIFY(program.app->documents().CloseAllDocuments());
        QVERIFY(program.dialogs->unexpected.isEmpty());
    }
    QVERIFY(recoveryFiles().isEmpty());
}

VKELTO_TEST_MAIN(TestRecoveryFiles)
#include "tst_recoveryfiles.moc"

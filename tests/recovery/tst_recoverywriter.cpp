/*
 * Checks RecoveryWriter against a model: a test applies the same changes to its own RecoveryState
 * that it notes to the writer, then reads the recovery file back and compares. A delay of one hour
 * leaves the writing to flush, so the moment of each write is known; a delay of 5 ms lets the
 * writer act by itself while the test polls. Failures are produced by opening up the folder or
 * limiting file sizes, and are counted through the failed signal.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

#include "TestMain.h"
#include "TypingScript.h"
#include "platform/Platform.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryJournal.h"
#include "recovery/RecoveryWriter.h"

using namespace std::chrono_literals;

namespace {

// The caret and the base size are taken from the argument, so they fit the text only if sourceText
// returns exactly that many bytes. The caret then stands at its end.
RecoveryState document(qint64 size) {
    RecoveryState state;
    state.header.name = QDir::tempPath() + "/typed.asm";
    state.header.baseExists = true;
    state.header.baseSize = size;
    state.header.baseModifiedMs = 1'700'000'000'000;
    state.text = sourceText(size);
    state.header.caret = size;
    return state;
}

// An absent or unreadable file gives nothing, which compares unequal to any state, so the tests
// can poll this before the first write is done.
std::optional<RecoveryState> stateIn(const QString& path) {
    return RecoveryFile::read(path).state;
}

// Tells an append from a replacement: appending keeps the inode, while a new file put in its place
// has another. 0 means the file cannot be examined.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Limits the size of the files this process writes, as a full disk would, for one scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Has to come first: a write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the
        // process instead of letting the write fail.
        Platform::keepRunningPastFileSizeLimit();
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, so that the destructor may raise
        // the soft one again without privileges.
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

} // namespace

// The recovery file follows the document's changes off the interface thread: it holds the
// document exactly once written, grows by the change rather than the text, is written anew
// when the changes outgrow the text, goes when asked, and a folder or disk that fails is told
// once without stopping the program.
class TestRecoveryWriter : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The folder object goes before the directory it works in is deleted; the members are
        // declared in the order that gives the same at the end.
        m_folder.reset();
        m_root.emplace();
        QVERIFY(m_root->isValid());
        m_folder.emplace(QDir(m_root->path()).filePath("recovery"));
        QVERIFY(m_folder->startSession(nullptr));
    }

    void writesSoonAfterChange();
    void followsTyping_data();
    void followsTyping();
    void oneKeyAppendsOnlyTheChange();
    void writesAnewForNewName();
    void firstTextFromItsSource_data();
    void firstTextFromItsSource();
    void removesFile();
    void toldOnceWhenFolderOpensToOthers();
    void toldOnceWhenDiskIsFull();

private:
    std::optional<QTemporaryDir> m_root;
    std::optional<RecoveryFolder> m_folder;
};

void TestRecoveryWriter::writesSoonAfterChange() {
    RecoveryState state = document(100);
    const QString path = m_folder->newFilePath();
    RecoveryWriter writer(path, state, 5ms);
    QTRY_VERIFY(stateIn(path) == state);

    TypingScript script(1, state.header.caret);
    // The script applies its change to the text it is given, so only the caret is left to copy
    // into the model.
    const RecoveryChange change = script.next(state.text);
    writer.noteChange(change);
    state.header.caret = change.caret;

    // Written without being asked.
    QTRY_VERIFY(stateIn(path) == state);
}

void TestRecoveryWriter::followsTyping_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("flushEvery");

    QTest::newRow("empty, written after each change") << qint64(0) << 10000 << 1;
    QTest::newRow("1 KB, written now and then") << qint64(1024) << 5000 << 37;
    QTest::newRow("1 MB") << qint64(1024 * 1024) << 3000 << 101;
}

void TestRecoveryWriter::followsTyping() {
    QFETCH(qint64, size);
    QFETCH(int, changes);
    QFETCH(int, flushEvery);
    RecoveryState state = document(size);
    const QString path = m_folder->newFilePath();
    RecoveryWriter writer(path, state, 1h);
    TypingScript script(quint32(size) + 7, state.header.caret);
    // The largest size seen after a flush. For a final text of 1048576 bytes the bound below is 2
    // * (1048576 + 65536) + 4096 = 2232320 bytes.
    qint64 largest = 0;

    for (int i = 1; i <= changes; ++i) {
        const RecoveryChange change = script.next(state.text);
        writer.noteChange(change);
        state.header.caret = change.caret;
        // With 5000 changes and a flush after every 37th, the file is compared 135 times, each
        // time with 37 more changes in it.
        if (i % flushEvery == 0) {
            QVERIFY(writer.flush());
            const RecoveryFile::Result result = RecoveryFile::read(path);
            QVERIFY2(result.state, qPrintable(result.refusal));
            QVERIFY2(*result.state == state, qPrintable(QString("after change %1").arg(i)));
            QVERIFY(!result.incomplete);
            largest = std::max(largest, QFileInfo(path).size());
        }
    }
    // The changes never outgrow the text for long: the file is written anew.
    QVERIFY2(largest < 2 * (state.text.size() + 64 * 1024) + 4096,
             qPrintable(QString::number(largest)));
}

void TestRecoveryWriter::oneKeyAppendsOnlyTheChange() {
    RecoveryState state = document(4 * 1024 * 1024);
    const QString path = m_folder->newFilePath();
    RecoveryWriter writer(path, state, 1h);
    // Puts the full text on disk first; otherwise the key could become part of that first write
    // and no append would be seen.
    QVERIFY(writer.flush());
    const qint64 before = QFileInfo(path).size();
    const ino_t file = inodeOf(path);

    writer.noteChange({state.text.size(), 0, "x", state.text.size() + 1});
    QVERIFY(writer.flush());

    QCOMPARE(QFileInfo(path).size(), before + RecoveryJournal::kRecordFixedBytes + 1);
    QCOMPARE(inodeOf(path), file);
    state.text += 'x';
    state.header.caret += 1;
    QVERIFY(stateIn(path) == state);
}

void TestRecoveryWriter::writesAnewForNewName() {
    RecoveryState state = document(1000);
    const QString path = m_folder->newFilePath();
    RecoveryWriter writer(path, state, 1h);
    // Inserts 12 bytes at the start, ten characters and the line end, which leaves the caret at
    // 12. It is noted before the header, and the flush must bring both to the file.
    writer.noteChange({0, 0, "; saved as\r\n", 12});
    state.text.prepend("; saved as\r\n");

    state.header.name = QDir::tempPath() + "/renamed.asm";
    state.header.encoding = RecoveryHeader::Encoding::Local8Bit;
    state.header.caret = 12;
    writer.noteHeader(state.header);
    QVERIFY(writer.flush());

    const RecoveryFile::Result result = RecoveryFile::read(path);
    QVERIFY2(result.state, qPrintable(result.refusal));
    QVERIFY(*result.state == state);
}

enum class Source { Read, TakenWhenFlushed, TakenWhenAsked };
Q_DECLARE_METATYPE(Source)

void TestRecoveryWriter::firstTextFromItsSource_data() {
    QTest::addColumn<Source>("source");
    QTest::newRow("read on the writer's thread") << Source::Read;
    QTest::newRow("not readable, taken by the waiting flush") << Source::TakenWhenFlushed;
    QTest::newRow("not readable, taken when the writer asks") << Source::TakenWhenAsked;
}

// Handed no text, the writer reads the document's first text itself; when that fails it takes
// the text as it stands on the interface thread, with every change noted until then in it,
// and the changes after apply to that text.
void TestRecoveryWriter::firstTextFromItsSource() {
    QFETCH(Source, source);
    const RecoveryState saved = document(100 * 1000);
    RecoveryState state = saved;
    const QString path = m_folder->newFilePath();
    const std::thread::id interfaceThread = std::this_thread::get_id();
    // Atomic because readStart runs on the writer's thread. The plain variables below are touched
    // by takeNow, which is expected on this thread.
    std::atomic<int> reads = 0;
    std::atomic<bool> readOnInterfaceThread = false;
    int taken = 0;
    bool takenElsewhere = false;
    RecoveryWriter::TextSource from;
    from.readStart = [&]() -> std::optional<QByteArray> {
        ++reads;
        readOnInterfaceThread =
            readOnInterfaceThread || std::this_thread::get_id() == interfaceThread;
        if (source != Source::Read)
            return std::nullopt;
        return saved.text;
    };
    // Returns the model as it stands at the call, so changes already noted are in it and must not
    // be applied a second time.
    from.takeNow = [&]() -> std::optional<RecoveryState> {
        ++taken;
        takenElsewhere = takenElsewhere || std::this_thread::get_id() != interfaceThread;
        return state;
    };
    // The callbacks refer to the locals above, so the writer is declared after them and destroyed
    // first. The short delay makes the writer ask by itself; with an hour, flush has to get the
    // text.
    RecoveryWriter writer(path, saved.header, from, source == Source::TakenWhenAsked ? 5ms : 1h);
    TypingScript script(11, state.header.caret);
    for (int i = 0; i < 50; ++i) {
        const RecoveryChange change = script.next(state.text);
        writer.noteChange(change);
        state.header.caret = change.caret;
    }
    if (source == Source::TakenWhenAsked)
        QTRY_VERIFY(stateIn(path) == state);
    QVERIFY(writer.flush());
    QVERIFY(stateIn(path) == state);

    for (int i = 0; i < 50; ++i) {
        const RecoveryChange change = script.next(state.text);
        writer.noteChange(change);
        state.header.caret = change.caret;
    }
    QVERIFY(writer.flush());
    const RecoveryFile::Result result = RecoveryFile::read(path);
    QVERIFY2(result.state, qPrintable(result.refusal));
    QVERIFY(*result.state == state);
    // A read that fails is not tried again: the text taken instead serves the second flush too.
    QCOMPARE(reads.load(), 1);
    QVERIFY(!readOnInterfaceThread);
    QCOMPARE(taken, source == Source::Read ? 0 : 1);
    QVERIFY(!takenElsewhere);
}

void TestRecoveryWriter::removesFile() {
    RecoveryState state = document(1000);
    const QString path = m_folder->newFilePath();
    {
        RecoveryWriter writer(path, state, 1h);
        QVERIFY(writer.flush());
        QVERIFY(QFileInfo::exists(path));
        // Still pending when the removal is asked for, so it must not be written afterwards.
        writer.noteChange({0, 0, "x", 1});

        writer.remove();

        QVERIFY(writer.flush());
        QVERIFY(!QFileInfo::exists(path));
        // Nothing noted later brings it back, the end of the writer included.
        writer.noteChange({0, 0, "y", 1});
    }
    // The pattern also catches files with a further ending, such as .vkr.new.
    QCOMPARE(QDir(m_folder->path()).entryList({"*.vkr*"}, QDir::Files), QStringList());
}

void TestRecoveryWriter::toldOnceWhenFolderOpensToOthers() {
    RecoveryState state = document(1000);
    const QString path = m_folder->newFilePath();
    RecoveryWriter writer(path, state, 1h);
    QSignalSpy failures(&writer, &RecoveryWriter::failed);
    QVERIFY(writer.flush());
    const QByteArray folder = QFile::encodeName(m_folder->path());
    QCOMPARE(::chmod(folder.constData(), 0755), 0);

    writer.noteChange({0, 0, "secret", 6});
    QVERIFY(!writer.flush());
    // Goes in after the six bytes of the first insertion, although that one has not reached the
    // file: 6 + 5 gives caret 11.
    writer.noteChange({6, 0, " more", 11});
    QVERIFY(!writer.flush());

    QTRY_COMPARE(failures.size(), 1);
    QVERIFY2(failures[0][0].toString().contains("open to other users"),
             qPrintable(failures[0][0].toString()));
    // The file kept the state of before.
    QVERIFY(stateIn(path) == state);

    // Private again, the next change is written with all the others.
    QCOMPARE(::chmod(folder.constData(), 0700), 0);
    writer.noteChange({11, 0, "!", 12});
    QVERIFY(writer.flush());
    state.text.prepend("secret more!");
    state.header.caret = 12;
    QVERIFY(stateIn(path) == state);
    QCOMPARE(failures.size(), 1);
}

void TestRecoveryWriter::toldOnceWhenDiskIsFull() {
    RecoveryState state = document(64 * 1024);
    const RecoveryState before = state;
    const QString path = m_folder->newFilePath();
    RecoveryWriter writer(path, state, 1h);
    QSignalSpy failures(&writer, &RecoveryWriter::failed);
    QVERIFY(writer.flush());
    const QByteArray block(4096, 'z');
    {
        // With a text of 65536 bytes the limit is 66536. One more block makes 69632, so neither an
        // append nor a file written anew can fit.
        const FileSizeLimit full(state.text.size() + 1000);
        if (!full.isSet())
            QSKIP("the file size limit cannot be set");
        for (int i = 0; i < 3; ++i) {
            writer.noteChange({0, 0, block, block.size()});
            state.text.prepend(block);
            state.header.caret = block.size();
            QVERIFY(!writer.flush());
        }
    }
    QTRY_COMPARE(failures.size(), 1);
    QVERIFY(!failures[0][0].toString().isEmpty());
    // What the failed writes left is the whole state of before.
    const RecoveryFile::Result result = RecoveryFile::read(path);
    QVERIFY2(result.state, qPrintable(result.refusal));
    QVERIFY(*result.state == before);

    // With room again, the next change is written with all the others.
    writer.noteChange({0, 0, "!", 1});
    // The limit ended with the block above. The three refused blocks and the new byte arrive
    // together, 3 * 4096 + 1 = 12289 bytes more than before.
    QVERIFY(writer.flush());
    state.text.prepend('!');
    state.header.caret = 1;
    QVERIFY(stateIn(path) == state);
    QCOMPARE(failures.size(), 1);
}

VKELTO_TEST_MAIN(TestRecoveryWriter)
#include "tst_recoverywriter.moc"

/*
 * Writes recovery files byte by byte and checks what RecoveryFile::read makes of them. The helpers
 * build a whole file from a state and a list of changes, using the encoders of RecoveryJournal,
 * and the tests then cut it, flip bits in it or overwrite fields. Where a field is changed to test
 * the check of that field, the header checksum is made anew, or else the checksum would be what
 * refuses the file. Rows carry either the expected state or a part of the expected refusal text.
 * The last test replaces an existing file through RecoveryJournal::writeSnapshot and reads it
 * back.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <optional>
#include <sys/stat.h>

#include "TestSupport.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryJournal.h"

// Lets whole states travel through the test table, from addColumn to QFETCH.
Q_DECLARE_METATYPE(RecoveryState)

namespace {

RecoveryState fileState() {
    RecoveryState state;
    // The reader refuses a titled document whose name is not a clean full path, so the name used
    // by the good files has to be one.
    state.header.name = QDir::cleanPath(QDir::tempPath() + "/project/main.asm");
    state.header.encoding = RecoveryHeader::Encoding::Utf8WithMark;
    state.header.caret = 4;
    state.header.baseExists = true;
    state.header.baseSize = 12;
    state.header.baseModifiedMs = 1'700'000'000'123;
    state.header.baseChangedMs = 1'700'000'000'456;
    // 16 bytes: 5 for the first line, 11 for the second. The offsets and limits in the rows below
    // count on this length.
    state.text = "nop\r\nmov ax, 1\r\n";
    return state;
}

// The bytes a file holds after its snapshot and the changes.
QByteArray journal(const RecoveryState& base, const QList<RecoveryChange>& changes = {}) {
    // Layout: the header with its own checksum, 8 bytes of text length, the text, 4 bytes of
    // checksum, then one record per change. The header size depends on the length of the name.
    QByteArray bytes = RecoveryJournal::headerBytes(base.header);
    const QByteArray length = RecoveryJournal::snapshotLengthBytes(base.text.size());
    bytes += length + base.text;
    // One checksum runs over the length and then the text: the result for the length is the
    // starting value for the text. It is stored little-endian whatever the machine.
    const quint32 checksum =
        qToLittleEndian(RecoveryJournal::crc32(base.text, RecoveryJournal::crc32(length)));
    bytes.append(reinterpret_cast<const char*>(&checksum), 4);
    for (const RecoveryChange& change : changes)
        bytes += RecoveryJournal::recordBytes(change);
    return bytes;
}

// The position counts in the text as the changes before it left it, and the caret is the one after
// this change.
RecoveryChange change(qint64 position, qint64 removed, const QByteArray& inserted, qint64 caret) {
    return {position, removed, inserted, caret};
}

// Overwrites sizeof(T) bytes in place, little-endian. Nothing is checked or made longer, so the
// field has to lie wholly within bytes.
template <typename T> void poke(QByteArray& bytes, qsizetype at, T value) {
    qToLittleEndian(value, bytes.data() + at);
}

// Gives the header its checksum again after a field was changed, as a crafted file would.
void resealHeader(QByteArray& bytes) {
    const qsizetype magic = RecoveryJournal::kMagic.size();
    // After the magic come 4 bytes of version, 4 bytes of length and then that many bytes of
    // fields; the checksum follows and covers everything from the version on, but not the magic.
    // The length is read from the bytes themselves, so it must still be right when this is called.
    const qsizetype end = magic + 8 + qFromLittleEndian<quint32>(bytes.constData() + magic + 4);
    poke<quint32>(bytes, end,
                  RecoveryJournal::crc32(QByteArrayView(bytes).sliced(magic, end - magic)));
}

// Counts the closing checksum too, so header - 4 is where that starts, header - 5 is the last byte
// of the name, and the text length begins at header.
qsizetype headerSize(const RecoveryHeader& header) {
    return RecoveryJournal::headerBytes(header).size();
}

} // namespace

// A recovery file rebuilds its document exactly, keeps the last whole state when its end was
// cut short, and refuses anything else with a reason that names it.
class TestRecoveryFile : public QObject {
    Q_OBJECT

private slots:
    // Runs before each row as well as each plain test. Replacing the QTemporaryDir deletes the
    // folder before it, so a test finds only the files it made.
    void init() {
        m_folder.emplace();
        QVERIFY(m_folder->isValid());
    }

    void rebuildsDocument_data();
    void rebuildsDocument();
    void tornTailKeepsLastWholeState();
    void refusesDamagedFile_data();
    void refusesDamagedFile();
    void refusesWhatIsNoFile();
    void replacesFileWhole();

private:
    // The name is the same each time, so a second call within a test overwrites the first file. An
    // empty path means that the write failed.
    QString write(const QByteArray& bytes) {
        const QString path = QDir(m_folder->path()).filePath("document.vkr");
        if (!TestSupport::writeFile(path, bytes))
            return {};
        return path;
    }

    std::optional<QTemporaryDir> m_folder;
};

void TestRecoveryFile::rebuildsDocument_data() {
    QTest::addColumn<RecoveryState>("base");
    QTest::addColumn<QList<RecoveryChange>>("changes");
    QTest::addColumn<RecoveryState>("expected");

    const RecoveryState file = fileState();
    QTest::newRow("snapshot alone") << file << QList<RecoveryChange>{} << file;

    RecoveryState untitled;
    untitled.header.name = "Kelto2";
    untitled.header.untitled = true;
    untitled.header.encoding = RecoveryHeader::Encoding::Local8Bit;
    RecoveryState typed = untitled;
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // The \xe9 is no valid UTF-8 here: the text has to come back as bytes, not as decoded
    // characters.
    typed.text = QByteArray("db 'caf\xe9'\0\r", 11);
    typed.header.caret = 3;
    QTest::newRow("untitled, typed into, any bytes")
        << untitled
        << QList<RecoveryChange>{change(0, 0, "db 'caf", 7),
                                 change(7, 0, QByteArray("\xe9'\0\r", 4), 11), change(11, 0, {}, 3)}
        << typed;

    // The first change turns 16 bytes into 20 and moves the digit from 13 to 17, where the second
    // one replaces it. The last two take the final line end away at 18 and put it back, so an
    // insertion exactly at the end of the text is covered.
    RecoveryState edited = file;
    edited.text = "int 21h\r\nmov ax, 2\r\n";
    edited.header.caret = 0;
    QTest::newRow("replaced, removed, at both ends")
        << file
        << QList<RecoveryChange>{change(0, 3, "int 21h", 7), change(17, 1, "2", 18),
                                 change(edited.text.size() - 2, 2, {}, 0),
                                 change(edited.text.size() - 2, 0, "\r\n", 0)}
        << edited;

    RecoveryState cleared = file;
    cleared.text.clear();
    cleared.header.caret = 0;
    QTest::newRow("everything removed")
        << file << QList<RecoveryChange>{change(0, file.text.size(), {}, 0)} << cleared;
}

void TestRecoveryFile::rebuildsDocument() {
    QFETCH(RecoveryState, base);
    QFETCH(QList<RecoveryChange>, changes);
    QFETCH(RecoveryState, expected);

    const RecoveryFile::Result result = RecoveryFile::read(write(journal(base, changes)));

    QVERIFY2(result.state, qPrintable(result.refusal));
    QCOMPARE(result.state->text, expected.text);
    // The header is compared whole: its caret must be that of the last change, while name,
    // encoding and the facts about the base file stay as the snapshot had them.
    QVERIFY(result.state->header == expected.header);
    QVERIFY(!result.incomplete);
}

void TestRecoveryFile::tornTailKeepsLastWholeState() {
    const RecoveryState base = fileState();
    const QList<RecoveryChange> changes{change(0, 0, "; start\r\n", 9), change(9, 3, "hlt", 12)};
    const QByteArray whole = journal(base, changes);
    // Where the second record begins. A file cut exactly here ends with a whole record and is not
    // incomplete, so the loop starts one byte later.
    const qsizetype lastStart = whole.size() - RecoveryJournal::recordBytes(changes[1]).size();
    RecoveryState before = base;
    before.text.prepend("; start\r\n");
    before.header.caret = 9;

    // A write cut short anywhere within the last change.
    for (qsizetype size = lastStart + 1; size < whole.size(); ++size) {
        const RecoveryFile::Result result = RecoveryFile::read(write(whole.first(size)));
        QVERIFY2(result.state, qPrintable(result.refusal));
        QCOMPARE(result.state->text, before.text);
        QCOMPARE(result.state->header.caret, before.header.caret);
        QVERIFY(result.incomplete);
    }
    // A damaged change ends what can be used, even with whole changes behind it.
    QByteArray damaged = journal(base, changes + QList<RecoveryChange>{change(0, 0, "x", 1)});
    // Flips one bit in the third byte of the second record. The "x" record after it is intact but
    // must not be applied, since its position counts in a text that the lost change would have
    // made.
    damaged[lastStart + 2] = char(damaged[lastStart + 2] ^ 0x40);
    const RecoveryFile::Result result = RecoveryFile::read(write(damaged));
    QVERIFY2(result.state, qPrintable(result.refusal));
    QCOMPARE(result.state->text, before.text);
    QVERIFY(result.incomplete);
}

void TestRecoveryFile::refusesDamagedFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const RecoveryState base = fileState();
    const QByteArray good = journal(base, {change(0, 0, "x", 1)});
    const qsizetype header = headerSize(base.header);
    const qsizetype magic = RecoveryJournal::kMagic.size();
    // Flips the lowest bit of one byte in a copy and leaves the checksums alone, so the file keeps
    // its length and only a checksum can tell.
    const auto altered = [&good](qsizetype at) {
        QByteArray bytes = good;
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };

    QTest::newRow("empty") << QByteArray() << "is not a recovery file";
    QTest::newRow("other file") << QByteArray("nop\r\n") << "is not a recovery file";
    QByteArray version = good;
    poke<quint32>(version, magic, 2);
    // With a matching checksum the refusal has to come from the version itself, and it names the
    // number found.
    resealHeader(version);
    QTest::newRow("other format version") << version << "format 2";
    QTest::newRow("header cut short") << good.first(header - 1) << "ends within its header";
    QTest::newRow("name damaged") << altered(header - 6) << "header is damaged";
    QTest::newRow("caret damaged") << altered(magic + 12) << "header is damaged";
    // Passes the 8 length bytes and 3 of the 16 text bytes.
    QTest::newRow("text cut short") << good.first(header + 8 + 3) << "ends within its text";
    QTest::newRow("text damaged") << altered(header + 9) << "text is damaged";

    QByteArray hugeHeader = good;
    // Not sealed again, because resealHeader would follow this length far past the end of the
    // bytes. The reason has to be damage and not a cut header, although the file is much shorter
    // than the length says.
    poke<quint32>(hugeHeader, magic + 4, 0xFFFFFFF0u);
    QTest::newRow("header length beyond any name") << hugeHeader << "header is damaged";
    QByteArray hugeText = good;
    // The length is under the text checksum, yet the reason expected is the missing text: the
    // length must be held against the bytes left before anything of that size is read.
    poke<quint64>(hugeText, header, quint64(1) << 62);
    QTest::newRow("text length beyond the file") << hugeText << "ends within its text";
    QByteArray encoding = good;
    poke<quint8>(encoding, magic + 9, 7);
    resealHeader(encoding);
    QTest::newRow("unknown encoding") << encoding << "header is damaged";

    // Whole records whose change does not fit the text are no torn write: they are made up.
    for (const auto& [name, crafted] :
         {std::pair{"change beyond the end", change(base.text.size() + 1, 0, "x", 0)},
          std::pair{"removal beyond the end", change(2, base.text.size(), {}, 0)},
          std::pair{"negative position", change(-1, 0, "x", 0)},
          std::pair{"removal of a huge length",
                    change(1, std::numeric_limits<qint64>::max(), {}, 0)},
          std::pair{"caret beyond the end", change(0, 0, "x", base.text.size() + 2)}})
        QTest::newRow(name) << journal(base, {crafted}) << "change outside its text";
    // A caret may stand at the end of the text but not past it: 16 is the last good place here, so
    // 17 is refused. In the record above, the "x" makes the text 17 bytes long, so its caret of 18
    // is one too far.
    RecoveryState caret = base;
    caret.header.caret = base.text.size() + 1;
    QTest::newRow("caret of the snapshot beyond the end") << journal(caret) << "caret lies outside";

    // The checksums of these files are right, so the name alone is what gets them refused. A
    // titled document needs a full path without climbing parts, an untitled one a caption without
    // a folder.
    for (const auto& [name, path, untitled] :
         {std::tuple{"relative path", QString("../../etc/profile"), false},
          std::tuple{"path that climbs", QDir::tempPath() + "/a/../../etc/profile", false},
          std::tuple{"caption with a folder", QString("../Kelto1"), true},
          std::tuple{"no name", QString(), false}}) {
        RecoveryState named = base;
        named.header.name = path;
        named.header.untitled = untitled;
        QTest::newRow(name) << journal(named) << "no full path or caption";
    }
    QByteArray notUtf8 = good;
    // The last byte of the name. 0xFF occurs nowhere in valid UTF-8.
    notUtf8[header - 5] = char(0xFF);
    resealHeader(notUtf8);
    QTest::newRow("name not UTF-8") << notUtf8 << "no full path or caption";
}

void TestRecoveryFile::refusesDamagedFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = write(bytes);

    const RecoveryFile::Result result = RecoveryFile::read(path);

    QVERIFY(!result.state);
    QVERIFY2(result.refusal.contains(reason), qPrintable(result.refusal));
    // The message has to name the file as well as the reason.
    QVERIFY2(result.refusal.contains(QDir::toNativeSeparators(path)), qPrintable(result.refusal));
    // The reader leaves the folder as it was.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"document.vkr"});
}

void TestRecoveryFile::refusesWhatIsNoFile() {
    const QDir folder(m_folder->path());
    QVERIFY(folder.mkdir("folder.vkr"));
    const QString pipe = folder.filePath("pipe.vkr");
    // The owner may read and write the pipe, so missing rights are not what makes the reader
    // refuse it.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // A named pipe with no writer would hold an ordinary open forever.
    for (const QString& path : {folder.filePath("folder.vkr"), pipe, folder.filePath("none.vkr")}) {
        const RecoveryFile::Result result = RecoveryFile::read(path);
        QVERIFY(!result.state);
        QVERIFY2(result.refusal.contains(path), qPrintable(result.refusal));
    }
}

void TestRecoveryFile::replacesFileWhole() {
    // The old file has a record behind its snapshot. If that record outlived the replacement,
    // reading would insert the "x" a second time.
    const QString path = write(journal(fileState(), {change(0, 0, "x", 1)}));
    RecoveryState compacted = fileState();
    compacted.text = "x" + compacted.text;
    compacted.header.caret = 1;

    QCOMPARE(RecoveryJournal::writeSnapshot(path, compacted), QString());

    const RecoveryFile::Result result = RecoveryFile::read(path);
    QVERIFY2(result.state, qPrintable(result.refusal));
    QVERIFY(*result.state == compacted);
    // The exact size shows that nothing of the old file is left at the end, and that writeSnapshot
    // produces as many bytes as the journal helper does.
    QCOMPARE(QFileInfo(path).size(), journal(compacted).size());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Neither the group nor others may read or write the new file, as it holds the text of the
    // document.
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    // No temporary file may stay behind in the folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"document.vkr"});
}

VKELTO_LAYER_TEST_MAIN(TestRecoveryFile)
#include "tst_recoveryfile.moc"

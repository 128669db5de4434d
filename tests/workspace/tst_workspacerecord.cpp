/*
 * Checks the fixed 10760-byte image of a workspace record and the functions that read, write and
 * edit it. Most tests build a state through openState, keep a copy of its bytes, run one operation
 * and compare the whole image, so a stray change anywhere in the record shows up. Byte offsets are
 * written out as numbers because they are the file format itself, not merely a memory layout. The
 * editing functions report through a string, empty on success and a message on refusal, while
 * reading reports through a bool.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "TestSupport.h"
#include "app/AppState.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceRecord.h"

// The workspace record as the byte image of a ".klw" file, and the operations that load,
// store and edit it.
class TestWorkspaceRecord : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // One directory serves all the tests of the run, and CreateWorkspaceFile leaves an existing
    // file alone, so a test that creates a workspace needs a file name no other test uses.
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Returns void because QVERIFY leaves its function with a plain return. A failed write
    // therefore ends only this helper: the test is marked failed, but its remaining lines still
    // run.
    static void writeAll(const QString& file, const QByteArray& bytes) {
        QVERIFY(TestSupport::writeFile(file, bytes));
    }

    static QByteArray entryPath(int i) {
        return QByteArray("C:\\proj\\file") + QByteArray::number(i) + ".asm";
    }

    // A record with the workspace open and the given number of entries.
    static AppState openState(int entries) {
        AppState state;
        state.workspace.marker = WorkspaceRecord::kOpenMarker;
        WorkspaceRecord::setText(state.workspace.name, "proj.klw");
        // Entries count from 1, so entryPath(i) lands in files[i]; the tests rely on that match.
        // The lambda gives QCOMPARE a void function to return from, since openState itself returns
        // a value.
        for (int i = 1; i <= entries; ++i)
            [&] {
                QCOMPARE(WorkspaceFile::AppendWorkspaceEntry(state, entryPath(i)), QString());
            }();
        return state;
    }

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so none runs without a
    // usable directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void freshRecordIsAllZero() {
        const AppState state;
        QCOMPARE(state.workspace.bytes(), QByteArray(10760, '\0'));
        QVERIFY(!state.workspace.isOpen());
    }

    // The file has the full size, and a count of 0 is accepted elsewhere when the marker is
    // present, so the missing marker alone makes it invalid.
    void zeroFileIsInvalidAndLeavesTheOpenWorkspaceOpen() {
        AppState state = openState(2);
        const QByteArray before = state.workspace.bytes();
        writeAll(path("zero.klw"), QByteArray(10760, '\0'));
        QVERIFY(!WorkspaceFile::ReadWorkspaceFile(state, path("zero.klw")));
        QCOMPARE(state.workspace.bytes(), before);
        QVERIFY(state.workspace.isLoaded());
    }

    void missingFileIsInvalid() {
        AppState state = openState(1);
        const QByteArray before = state.workspace.bytes();
        QVERIFY(!WorkspaceFile::ReadWorkspaceFile(state, path("no such.klw")));
        QVERIFY(!WorkspaceFile::ReadWorkspaceFile(state, QString()));
        QCOMPARE(state.workspace.bytes(), before);
    }

    void shortValidFileReplacesOnlyItsOwnBytes() {
        AppState state = openState(3);
        // Set before the expected image is taken, so a read that cleared the part beyond the short
        // file would be noticed.
        state.workspace.built = 1;
        QByteArray expected = state.workspace.bytes();
        // Marker and the first bytes of the name: everything after keeps its value.
        const QByteArray prefix = QByteArray("\xDE"
                                             "other.klw\0",
                                             11);
        writeAll(path("short.klw"), prefix);
        QVERIFY(WorkspaceFile::ReadWorkspaceFile(state, path("short.klw")));
        expected.replace(0, prefix.size(), prefix);
        QCOMPARE(state.workspace.bytes(), expected);
        QCOMPARE(WorkspaceRecord::text(state.workspace.name), QByteArray("other.klw"));
        QCOMPARE(state.workspace.count(), 3);
        QCOMPARE(state.workspace.built, std::uint8_t(1));
    }

    void fullTableFillsUpToThePaddingAndCountIsLittleEndian() {
        AppState state = openState(80);
        // Replaces the text of the last entry directly, leaving the count at 80, with the longest
        // text a 128-byte place can hold.
        WorkspaceRecord::setText(state.workspace.files[80], QByteArray(127, 'z'));
        QCOMPARE(WorkspaceFile::CreateWorkspaceFile(state, path("full.klw")), QString());
        const QByteArray file = TestSupport::readFile(path("full.klw"));
        QCOMPARE(file.size(), 10760);
        // Entry n starts at 514 + 128 * (n - 1). Entry 80 thus starts at 10626, its 127 letters
        // end at 10752 and its terminator is at 10753; the count follows the padding, at 10756.
        QCOMPARE(file.mid(514, entryPath(1).size()), entryPath(1));
        // Entry 80 ends with its terminator just before the two padding bytes.
        QCOMPARE(file.mid(514 + 128 * 79, 127), QByteArray(127, 'z'));
        QCOMPARE(file.at(10753), '\0');
        QCOMPARE(file.mid(10754, 2), QByteArray(2, '\0'));
        QCOMPARE(file.mid(10756, 4), QByteArray("\x50\0\0\0", 4));
        QCOMPARE(qFromLittleEndian<qint32>(file.constData() + 10756), 80);
    }

    void savedRecordReadsBackWithBuiltFlag() {
        AppState state = openState(2);
        state.workspace.built = 1;
        QCOMPARE(WorkspaceFile::CreateWorkspaceFile(state, path("built.klw")), QString());
        AppState other;
        QVERIFY(WorkspaceFile::ReadWorkspaceFile(other, path("built.klw")));
        QCOMPARE(other.workspace.bytes(), state.workspace.bytes());
        QCOMPARE(other.workspace.built, std::uint8_t(1));
    }

    void countOutsideTheTableIsInvalid_data() {
        QTest::addColumn<qint32>("count");
        QTest::addColumn<bool>("valid");
        // The rows stand on both sides of each limit: 0 and 80 are the outermost valid counts, -1
        // and 81 the nearest invalid ones.
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0") << 0 << true;
        QTest::newRow("80") << 80 << true;
        QTest::newRow("81") << 81 << false;
        QTest::newRow("huge") << 0x7FFFFFFF << false;
    }
    void countOutsideTheTableIsInvalid() {
        QFETCH(qint32, count);
        QFETCH(bool, valid);
        QByteArray image(10760, '\0');
        // With the marker in place, the count is the only thing that can make the image invalid.
        image[0] = char(0xDE);
        qToLittleEndian<qint32>(count, image.data() + 10756);
        writeAll(path("count.klw"), image);
        AppState state;
        QCOMPARE(WorkspaceFile::ReadWorkspaceFile(state, path("count.klw")), valid);
        QCOMPARE(state.workspace.isLoaded(), valid);
    }

    void eightyFirstEntryIsRefused() {
        AppState state = openState(80);
        const QByteArray before = state.workspace.bytes();
        const QString refusal = WorkspaceFile::AppendWorkspaceEntry(state, "C:\\one\\more.asm");
        QVERIFY(refusal.contains("80"));
        QCOMPARE(state.workspace.bytes(), before);
    }

    void pathOf128BytesIsRefused() {
        AppState state = openState(1);
        const QByteArray before = state.workspace.bytes();
        // A path needs room for its terminator in a 128-byte place, so 127 bytes is the limit. The
        // refused path must not use up a place, which is why the next one goes into files[2].
        QVERIFY(!WorkspaceFile::AppendWorkspaceEntry(state, QByteArray(128, 'p')).isEmpty());
        QCOMPARE(state.workspace.bytes(), before);
        QCOMPARE(WorkspaceFile::AppendWorkspaceEntry(state, QByteArray(127, 'p')), QString());
        QCOMPARE(WorkspaceRecord::text(state.workspace.files[2]), QByteArray(127, 'p'));
        QCOMPARE(state.workspace.files[2][127], '\0');
    }

    void removingEntryOneOfThreeMovesTheOthersDown() {
        AppState state = openState(3);
        WorkspaceFile::RemoveWorkspaceEntry(state, 1);
        QCOMPARE(state.workspace.count(), 2);
        QCOMPARE(WorkspaceRecord::text(state.workspace.files[1]), entryPath(2));
        QCOMPARE(WorkspaceRecord::text(state.workspace.files[2]), entryPath(3));
        // The last place keeps its old bytes but no longer counts.
        QCOMPARE(WorkspaceRecord::text(state.workspace.files[3]), entryPath(3));
    }

    void saveWritesOverTheFileWithoutTruncating() {
        AppState state = openState(1);
        const QString file = path("save.klw");
        QCOMPARE(WorkspaceFile::CreateWorkspaceFile(state, file), QString());
        // SaveWorkspaceFile is given no path, so it depends on the file the state already belongs
        // to.
        QVERIFY(WorkspaceFile::ReadWorkspaceFile(state, file));
        QCOMPARE(WorkspaceFile::AppendWorkspaceEntry(state, "C:\\proj\\added.asm"), QString());
        QCOMPARE(WorkspaceFile::SaveWorkspaceFile(state), QString());
        QCOMPARE(TestSupport::readFile(file), state.workspace.bytes());
    }

    void createLeavesAnExistingFileUntouched() {
        const QString file = path("exists.klw");
        writeAll(file, "keep me");
        AppState state = openState(1);
        // An empty result does not prove that the record was written: it is also returned when the
        // file already exists and is kept.
        QCOMPARE(WorkspaceFile::CreateWorkspaceFile(state, file), QString());
        QCOMPARE(TestSupport::readFile(file), QByteArray("keep me"));
    }
};

VKELTO_LAYER_TEST_MAIN(TestWorkspaceRecord)
#include "tst_workspacerecord.moc"

/*
 * Checks what SymbolIndex holds as files, editor texts, include folders and reader options change.
 * A test writes sources into a SourceFolder, builds an Index over it, hands over paths or texts,
 * and lets the event loop run until the index is no longer busy or has announced a file. Then it
 * compares definitions, file states or the log of disk reads. The folder has to be declared before
 * the index, whose reader function points back into it. Expected line numbers count from zero.
 */
#include <QtTest>

#include <QMutex>

#include "SymbolTestSupport.h"
#include "TestSupport.h"
#include "symbols/SymbolIndex.h"

using FileState = SymbolIndex::FileState;

namespace {

// A folder of source files, and the reads the index makes of them.
class SourceFolder {
public:
    SourceFolder() { QVERIFY(m_folder.isValid()); }

    // Goes through the index's own normalPath, so the paths built here compare equal as strings to
    // those the index reports.
    QString path(const QString& name) const {
        return SymbolIndex::normalPath(m_folder.filePath(name));
    }
    QString write(const QString& name, const QByteArray& text) const {
        const QString file = path(name);
        // Opening a file for writing does not create its folder, and names such as "prog/main.asm"
        // need one.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // QVERIFY returns without a value and so does not fit a function that returns a string;
        // qFatal ends the program instead.
        if (!TestSupport::writeFile(file, text))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    SymbolIndex::FileReader reader() {
        // The function holds a plain pointer to this folder, so the folder must outlive every
        // index that got it.
        return [this](const QString& file) {
            {
                // The lock covers the log alone and is released before the file is read, so reads
                // on several threads would not wait for one another. A read is logged even if it
                // then fails.
                QMutexLocker lock(&m_mutex);
                m_reads << file;
            }
            return SymbolTestSupport::readSource(file);
        };
    }
    QStringList takeReads() {
        QMutexLocker lock(&m_mutex);
        // Empties the log as it returns it, so the next call tells just the reads made since this
        // one.
        return std::exchange(m_reads, {});
    }

private:
    QTemporaryDir m_folder;
    QMutex m_mutex;
    QStringList m_reads;
};

// An index as the program sets it up, over the folder's files.
struct Index {
    explicit Index(SourceFolder& folder, const QString& includeFolder = {})
        : index(folder.reader()) {
        // Options and include folder are set before any file is handed over, so the first read
        // already uses them.
        index.setReaderOptions(SymbolTestSupport::options(SymbolReader::Dialect::Kelto));
        index.setIncludeFolder(includeFolder);
    }
    // Sets the files and waits until everything they reach is read.
    bool indexFiles(const QStringList& paths) {
        index.setFiles(paths);
        // qWaitFor runs the event loop, which the index needs to deliver its results. It gives up
        // after its default five seconds and returns false.
        return QTest::qWaitFor([this] { return !index.isBusy(); });
    }
    // "file:line" of every definition of the name, the file relative to the folder.
    QStringList where(const SourceFolder& folder, const QString& name) const {
        QStringList places;
        for (const SymbolIndex::Definition& definition : index.definitions(name))
            places << QString("%1:%2")
                          .arg(QDir(folder.path({})).relativeFilePath(definition.path))
                          .arg(definition.symbol.line);
        return places;
    }
    SymbolIndex index;
};

// An open document's text as the index reads it, which tells the largest slice the index took
// and may change right after one.
class DocumentText : public TextSource {
public:
    explicit DocumentText(QByteArray text) : m_text(std::move(text)) {}

    quint64 version() const override { return m_version; }
    qsizetype size() const override { return m_text.size(); }
    QByteArray slice(qsizetype from, qsizetype length) const override {
        largestSlice = std::max(largestSlice, length);
        // The bytes are copied out before the text may change, so the caller gets a slice of the
        // old text while version() already tells of the new one.
        QByteArray bytes = m_text.mid(from, length);
        if (++slices == changeAfterSlice) {
            m_text = changedText;
            ++m_version;
        }
        return bytes;
    }
    const QByteArray& text() const { return m_text; }

    // Mutable, as slice() is const but has to count its calls and swap the text.
    mutable qsizetype largestSlice = 0;
    mutable int slices = 0;
    // Counted from one: 2 changes the text right after the second slice. The count is raised
    // before it is compared, so 0 means no change.
    int changeAfterSlice = 0;
    QByteArray changedText;

private:
    mutable QByteArray m_text;
    mutable quint64 m_version = 0;
};

// A source of some megabytes: procedures with a local label each, in CR LF lines.
QByteArray largeSource(const QByteArray& prefix, int procedures = 60000) {
    QByteArray text;
    for (int i = 0; i < procedures; ++i)
        text += prefix + QByteArray::number(i) + " PROC\r\n  mov ax, " + QByteArray::number(i) +
                "\r\n@@here: nop\r\n" + prefix + QByteArray::number(i) + " ENDP\r\n";
    return text;
}

QStringList wholeRead(const QByteArray& text) {
    // Reads the text in one piece, as the yardstick for what the index makes of the same text in
    // slices.
    return SymbolTestSupport::describe(
        SymbolReader::read(text, SymbolTestSupport::options(SymbolReader::Dialect::Kelto)));
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to fill its table. Every test builds its own folder and index, so none depends on what another
// left behind.
class TestSymbolIndex : public QObject {
    Q_OBJECT
private slots:
    void includesResolveAsTheAssemblerDoes();
    void unreadableFilesArePassedOver_data();
    void unreadableFilesArePassedOver();
    void includeLoopEndsWhereItComesBack();
    void lookupIgnoresCaseAndKeepsSpelling();
    void namesComeOnceAsFirstSpelled();
    void filesHandedOverTogetherReadEachIncludeOnce();
    void typingRereadsOnlyThatFile();
    void keptCurrentWhileTyping();
    void openTextStandsForTheFile();
    void aDocumentIsReadASliceAtATime();
    void aChangeDuringTheReadDropsIt();
    void anIncludedDocumentIsReadFromTheEditor();
    void droppedIncludeLeavesTheIndex();
    void aFileTakenOffTheListWhileReadLeavesTheIndex_data();
    void aFileTakenOffTheListWhileReadLeavesTheIndex();
    void includeFolderChangeResolvesAgain();
    void destroyedWhileReading();
};

void TestSymbolIndex::includesResolveAsTheAssemblerDoes() {
    // Two files are called first.inc, and the folder of the including file decides between them.
    // prog/main.asm gets prog/first.inc. That one includes second.inc, which prog lacks, so it
    // comes from the include folder inc. inc/second.inc then gets the first.inc beside itself, in
    // inc.
    SourceFolder folder;
    const QString main = folder.write("prog/main.asm", "include first.inc\nstart:\n");
    folder.write("prog/first.inc", "include second.inc\nFIRST EQU 1\n");
    folder.write("inc/second.inc", "include first.inc\nDeep EQU 2\n");
    // An include is looked for beside the file that includes it first.
    folder.write("inc/first.inc", "BESIDE_SECOND EQU 3\n");
    Index index(folder, folder.path("inc"));
    QVERIFY(index.indexFiles({main}));

    QCOMPARE(index.where(folder, "deep"), QStringList{"inc/second.inc:1"});
    QCOMPARE(index.where(folder, "first"), QStringList{"prog/first.inc:1"});
    QCOMPARE(index.where(folder, "beside_second"), QStringList{"inc/first.inc:0"});
    // Just the direct include counts here; second.inc is reached through first.inc and belongs to
    // that file.
    QCOMPARE(index.index.includesOf(main).size(), 1);
    QCOMPARE(index.index.includesOf(main)[0].path, folder.path("prog/first.inc"));
    QCOMPARE(index.index.files(),
             (QStringList{folder.path("inc/first.inc"), folder.path("inc/second.inc"),
                          folder.path("prog/first.inc"), main}));
}

void TestSymbolIndex::unreadableFilesArePassedOver_data() {
    QTest::addColumn<QString>("include");
    QTest::addColumn<int>("state"); // of the included file
    QTest::addColumn<bool>("found");
    // A missing file and a folder resolve to no path at all. The binary file does resolve, but is
    // marked Binary and gives no symbols.
    QTest::newRow("missing") << "missing.inc" << int(FileState::NotIndexed) << false;
    QTest::newRow("binary") << "data.bin" << int(FileState::Binary) << true;
    QTest::newRow("folder") << "sub" << int(FileState::NotIndexed) << false;
    // The backslash is kept in the recorded target, while the path found uses the real folder.
    QTest::newRow("DOS separators") << "sub\\video.inc" << int(FileState::Indexed) << true;
}

void TestSymbolIndex::unreadableFilesArePassedOver() {
    QFETCH(QString, include);
    QFETCH(int, state);
    QFETCH(bool, found);
    SourceFolder folder;
    // A hundred zero bytes stand between two ordinary lines. HIDDEN comes after them and would
    // turn up if the file were read as source.
    QByteArray binary = "LOOKS EQU 1\n";
    binary += QByteArray(100, '\0') + "\nHIDDEN EQU 2\n";
    folder.write("data.bin", binary);
    folder.write("sub/video.inc", "VIDEO EQU 10h\n");
    const QString main = folder.write("main.asm", "include " + include.toUtf8() + "\nmain:\n");
    Index index(folder);
    // gone.asm is never written. As a file of the list it becomes Unreadable, whereas a missing
    // include is NotIndexed. Neither stops main.asm from being read.
    QVERIFY(index.indexFiles({main, folder.path("gone.asm")}));

    QCOMPARE(index.where(folder, "main"), QStringList{"main.asm:1"});
    QVERIFY(index.where(folder, "HIDDEN").isEmpty());
    QCOMPARE(index.index.stateOf(folder.path("gone.asm")), FileState::Unreadable);
    const QList<SymbolIndex::Include> includes = index.index.includesOf(main);
    // The include is recorded even when nothing was found for it; the empty path then tells so.
    QCOMPARE(includes.size(), 1);
    QCOMPARE(includes[0].target, include);
    QCOMPARE(!includes[0].path.isEmpty(), found);
    QCOMPARE(int(index.index.stateOf(includes[0].path)), state);
}

void TestSymbolIndex::includeLoopEndsWhereItComesBack() {
    SourceFolder folder;
    // Two loops at once: a.inc includes itself, and it also includes b.inc, which includes a.inc
    // again.
    const QString a = folder.write("a.inc", "include b.inc\ninclude a.inc\nIN_A EQU 1\n");
    folder.write("b.inc", "include a.inc\nIN_B EQU 2\n");
    Index index(folder);
    QVERIFY(index.indexFiles({a}));
    QCOMPARE(index.where(folder, "in_a"), QStringList{"a.inc:2"});
    QCOMPARE(index.where(folder, "in_b"), QStringList{"b.inc:1"});
    // One read for each file, and a.inc comes first because b.inc is known only from its text.
    QCOMPARE(folder.takeReads(), (QStringList{a, folder.path("b.inc")}));
}

void TestSymbolIndex::lookupIgnoresCaseAndKeepsSpelling() {
    SourceFolder folder;
    const QString one = folder.write("one.asm", "Message db 'Hi$'\n");
    const QString two = folder.write("two.asm", "nop\nMESSAGE:\n");
    Index index(folder);
    QVERIFY(index.indexFiles({one, two}));
    const QList<SymbolIndex::Definition> found = index.index.definitions("message");
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].path, one);
    QCOMPARE(found[0].symbol.name, QString("Message"));
    // The three characters H, i and $ take one byte each.
    QCOMPARE(found[0].symbol.size, 3);
    QCOMPARE(found[1].path, two);
    QCOMPARE(found[1].symbol.name, QString("MESSAGE"));
    QCOMPARE(found[1].symbol.kind, SymbolKind::Label);
    // One name for two definitions, spelled as in one.asm, the first of them.
    QCOMPARE(index.index.names(), QStringList{"Message"});
}

void TestSymbolIndex::namesComeOnceAsFirstSpelled() {
    SourceFolder folder;
    const QString a = folder.write("a.asm", "Zeta:\nalpha:\nZETA:\n");
    const QString b = folder.write("b.asm", "ALPHA:\nbeta:\nzeta EQU 1\n");
    Index index(folder);
    // Handed over with b.asm first, yet the definitions below come with a.asm first, and so the
    // spelling "Zeta" is the one from a.asm.
    QVERIFY(index.indexFiles({b, a}));
    QCOMPARE(index.index.names(), (QStringList{"Zeta", "alpha", "beta"}));
    QCOMPARE(index.where(folder, "zEtA"), (QStringList{"a.asm:0", "a.asm:2", "b.asm:2"}));

    // The new text of b.asm drops ALPHA, beta and zeta. Zeta and alpha remain because a.asm still
    // defines them; beta was defined nowhere else and goes.
    index.index.setText(b, "gamma:\n");
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    QCOMPARE(index.index.names(), (QStringList{"Zeta", "alpha", "gamma"}));
    QCOMPARE(index.where(folder, "zeta"), (QStringList{"a.asm:0", "a.asm:2"}));
}

void TestSymbolIndex::filesHandedOverTogetherReadEachIncludeOnce() {
    SourceFolder folder;
    QStringList files;
    for (int i = 0; i < 20; ++i)
        files << folder.write(QString("f%1.asm").arg(i), "include common.inc\nstart:\n");
    // common.inc and deep.inc include each other, so the twenty files share an include loop as
    // well.
    const QString common = folder.write("common.inc", "include deep.inc\nCOMMON EQU 1\n");
    const QString deep = folder.write("deep.inc", "include common.inc\nDEEP EQU 2\n");
    const QStringList everyFile = QStringList(files) << common << deep;
    Index index(folder);
    QVERIFY(index.indexFiles(files));
    QStringList reads = folder.takeReads();
    // The order of the reads is not part of the check, so both lists are sorted. A file read twice
    // would still show, as the list would be longer than the 22 names expected.
    reads.sort();
    QStringList expected = everyFile;
    expected.sort();
    QCOMPARE(reads, expected);
    for (const QString& file : std::as_const(files))
        QCOMPARE(index.index.includesOf(file).value(0).path, common);
    QCOMPARE(index.where(folder, "deep"), QStringList{"deep.inc:1"});
    QCOMPARE(index.where(folder, "start").size(), files.size());

    // Other settings read everything again, each file once.
    index.index.setReaderOptions(SymbolTestSupport::options(SymbolReader::Dialect::Nasm));
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    reads = folder.takeReads();
    reads.sort();
    QCOMPARE(reads, expected);
    QCOMPARE(index.where(folder, "common"), QStringList{"common.inc:1"});
}

void TestSymbolIndex::typingRereadsOnlyThatFile() {
    SourceFolder folder;
    const QString main = folder.write("main.asm", "include keys.inc\nold:\n");
    const QString other = folder.write("other.asm", "other:\n");
    folder.write("keys.inc", "KEY EQU 1\n");
    Index index(folder);
    QVERIFY(index.indexFiles({main, other}));
    // Empties the log of the first reading, so the check below sees just what the typing causes.
    folder.takeReads();

    QSignalSpy updated(&index.index, &SymbolIndex::updated);
    index.index.setText(main, "include keys.inc\nrenamed:\n");
    QVERIFY(updated.wait());
    // One announcement, for main.asm alone: the include is the same as before, so keys.inc is
    // neither announced nor read again.
    QCOMPARE(updated.size(), 1);
    QCOMPARE(updated[0][0].toString(), main);
    QVERIFY(folder.takeReads().isEmpty());
    QCOMPARE(index.where(folder, "renamed"), QStringList{"main.asm:1"});
    QVERIFY(index.where(folder, "old").isEmpty());
    QCOMPARE(index.where(folder, "key"), QStringList{"keys.inc:0"});
}

void TestSymbolIndex::keptCurrentWhileTyping() {
    SourceFolder folder;
    const QString main = folder.write("main.asm", "");
    Index index(folder);
    QVERIFY(index.indexFiles({main}));
    // What the index holds each time it announces the file.
    QStringList seen;
    // Records the symbols at the moment of each signal, since a look at the end would miss an
    // older text shown in between.
    connect(&index.index, &SymbolIndex::updated, this, [&](const QString& path) {
        if (path == main)
            seen << SymbolTestSupport::describe(index.index.symbolsOf(main)).join('|');
    });
    QByteArray text;
    // Fifteen texts, from "l" to the full line, are set without a turn of the event loop, so no
    // result can be delivered until the wait below.
    for (const char c : QByteArrayView("loop_start: nop")) {
        text += c;
        index.index.setText(main, text);
    }
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    // A burst of keys is read once more, and no older text ever shows.
    QCOMPARE(seen, QStringList{"label loop_start 0:0"});
}

void TestSymbolIndex::openTextStandsForTheFile() {
    SourceFolder folder;
    const QString main = folder.write("main.asm", "include new.inc\non_disk:\n");
    folder.write("new.inc", "FROM_NEW EQU 1\n");
    Index index(folder);
    // An open document that is not in the list, with a text that differs from its file.
    index.index.setText(main, "in_editor:\n");
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    QCOMPARE(index.where(folder, "in_editor"), QStringList{"main.asm:0"});
    QVERIFY(index.where(folder, "on_disk").isEmpty());

    QSignalSpy updated(&index.index, &SymbolIndex::updated);
    // Without the editor's text only the list could keep the file, and main.asm is not in it.
    index.index.forgetText(main);
    QTRY_COMPARE(updated.size(), 1);
    // Closed and in no list: nothing keeps it.
    QVERIFY(index.index.files().isEmpty());

    // Now the file is in the list, so forgetting the text has to fall back to the disk instead of
    // dropping the file.
    index.index.setFiles({main});
    index.index.setText(main, "in_editor:\n");
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    index.index.forgetText(main);
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    QCOMPARE(index.where(folder, "on_disk"), QStringList{"main.asm:1"});
    // The include stands only in the text on disk, so finding this name shows that the fallback
    // follows includes too.
    QCOMPARE(index.where(folder, "from_new"), QStringList{"new.inc:0"});
    QVERIFY(index.where(folder, "in_editor").isEmpty());
}

void TestSymbolIndex::aDocumentIsReadASliceAtATime() {
    SourceFolder folder;
    // A path with no file behind it: the symbols can come from the document alone.
    const QString main = folder.path("main.asm");
    Index index(folder);
    const auto text = std::make_shared<DocumentText>(largeSource("proc"));
    QSignalSpy updated(&index.index, &SymbolIndex::updated);
    index.index.setText(main, text);
    QVERIFY(updated.wait());
    QVERIFY(!index.index.isBusy());
    // Equal to a read in one piece, so a line or a procedure that crosses the border of two slices
    // is neither lost nor split.
    QCOMPARE(SymbolTestSupport::describe(index.index.symbolsOf(main)), wholeRead(text->text()));
    // Megabytes at a time, never the whole.
    QVERIFY(text->slices >= text->size() / (1024 * 1024));
    QVERIFY(text->largestSlice <= 1024 * 1024);
    QVERIFY(folder.takeReads().isEmpty());
}

void TestSymbolIndex::aChangeDuringTheReadDropsIt() {
    SourceFolder folder;
    const QString main = folder.path("main.asm");
    Index index(folder);
    // Gives the index something to keep, so a dropped read can be told from one that emptied the
    // entry.
    index.index.setText(main, "before:\n");
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    const auto text = std::make_shared<DocumentText>(largeSource("old"));
    // The text needs more than three slices at the largest size, so a change after the second
    // falls in the middle of the read.
    text->changeAfterSlice = 2;
    text->changedText = largeSource("new");
    QSignalSpy updated(&index.index, &SymbolIndex::updated);
    index.index.setText(main, text);
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    // Slices of two texts make neither: the index keeps what it had.
    QCOMPARE(updated.size(), 0);
    QCOMPARE(SymbolTestSupport::describe(index.index.symbolsOf(main)),
             QStringList{"label before 0:0"});

    // Told of the change, it reads the new text whole.
    index.index.setText(main, text);
    QVERIFY(updated.wait());
    QCOMPARE(SymbolTestSupport::describe(index.index.symbolsOf(main)),
             wholeRead(text->changedText));
}

void TestSymbolIndex::anIncludedDocumentIsReadFromTheEditor() {
    SourceFolder folder;
    const QString main = folder.write("main.asm", "include big.inc\nstart:\n");
    const QString big = folder.write("big.inc", "ON_DISK EQU 1\n");
    Index index(folder);
    // Set before main.asm is listed, so the include finds the open document already in place of
    // the file.
    index.index.setText(big, std::make_shared<DocumentText>(largeSource("edited")));
    QVERIFY(index.indexFiles({main}));
    QCOMPARE(index.index.includesOf(main).value(0).path, big);
    QVERIFY(index.where(folder, "on_disk").isEmpty());
    QCOMPARE(index.where(folder, "edited59999"), QStringList{"big.inc:239996"});
    // big.inc was resolved but not read from disk; a read would appear here beside main.asm.
    QCOMPARE(folder.takeReads(), QStringList{main});
}

void TestSymbolIndex::droppedIncludeLeavesTheIndex() {
    SourceFolder folder;
    const QString main = folder.write("main.asm", "include keys.inc\n");
    const QString keys = folder.write("keys.inc", "KEY EQU 1\n");
    Index index(folder);
    QVERIFY(index.indexFiles({main}));
    QCOMPARE(index.where(folder, "key").size(), 1);

    QSignalSpy updated(&index.index, &SymbolIndex::updated);
    // The semicolon turns the include into a comment, and with it goes the last thing that reached
    // keys.inc.
    index.index.setText(main, "; include keys.inc\n");
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    QVERIFY(index.where(folder, "key").isEmpty());
    QCOMPARE(index.index.stateOf(keys), FileState::NotIndexed);
    // A file that leaves is announced as well, so a listener can drop what it shows of it. Each
    // entry of the spy is the argument list of one signal, here the path alone.
    QVERIFY(updated.contains(QVariantList{keys}));
}

void TestSymbolIndex::aFileTakenOffTheListWhileReadLeavesTheIndex_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("included");
    // An empty second column means that no b.inc is written.
    QTest::newRow("alone") << QByteArray("ALPHA EQU 1\n") << QByteArray();
    // Each reaches the other, but neither is reached from a file of the list.
    QTest::newRow("including each other")
        << QByteArray("include b.inc\nALPHA EQU 1\n") << QByteArray("include a.asm\nBETA EQU 1\n");
}

void TestSymbolIndex::aFileTakenOffTheListWhileReadLeavesTheIndex() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, included);
    SourceFolder folder;
    const QString a = folder.write("a.asm", first);
    const QString b = included.isEmpty() ? QString() : folder.write("b.inc", included);
    Index index(folder);
    // Both calls come without a turn of the event loop between them, so the read of a.asm is still
    // under way when the list becomes empty. Its late result must neither bring a.asm back nor
    // pull in b.inc.
    index.index.setFiles({a});
    QVERIFY(index.index.isBusy());
    // Before the read is delivered, which needs the event loop.
    index.index.setFiles({});
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    QVERIFY(index.where(folder, "alpha").isEmpty());
    QVERIFY(index.where(folder, "beta").isEmpty());
    QCOMPARE(index.index.stateOf(a), FileState::NotIndexed);
    if (!b.isEmpty())
        QCOMPARE(index.index.stateOf(b), FileState::NotIndexed);
}

void TestSymbolIndex::includeFolderChangeResolvesAgain() {
    SourceFolder folder;
    // No keltoc.inc lies beside main.asm, so the include folder alone decides which one is found.
    const QString main = folder.write("main.asm", "include keltoc.inc\n");
    folder.write("old/keltoc.inc", "OLD EQU 1\n");
    folder.write("new/keltoc.inc", "NEW EQU 1\n");
    Index index(folder, folder.path("old"));
    QVERIFY(index.indexFiles({main}));
    QCOMPARE(index.where(folder, "old"), QStringList{"old/keltoc.inc:0"});

    // The text of main.asm is unchanged, but its include has to be resolved again. Nothing reaches
    // old/keltoc.inc any longer, so its symbol goes.
    index.index.setIncludeFolder(folder.path("new"));
    QVERIFY(QTest::qWaitFor([&] { return !index.index.isBusy(); }));
    QCOMPARE(index.where(folder, "new"), QStringList{"new/keltoc.inc:0"});
    QVERIFY(index.where(folder, "old").isEmpty());
}

void TestSymbolIndex::destroyedWhileReading() {
    SourceFolder folder;
    QStringList files;
    for (int i = 0; i < 50; ++i)
        files << folder.write(QString("f%1.asm").arg(i), "include common.inc\nlabel:\n");
    folder.write("common.inc", "COMMON EQU 1\n");
    // Declared outside the block, as is the folder, so both outlive the index that refers to them.
    QStringList announced;
    {
        // The block destroys the index while its reads are under way. The event loop has not run
        // since setFiles, so nothing was announced before, and a result left in the queue would
        // show up when the events are processed afterwards.
        Index index(folder);
        connect(&index.index, &SymbolIndex::updated, this,
                [&announced](const QString& path) { announced << path; });
        index.index.setFiles(files);
        QVERIFY(index.index.isBusy());
    }
    // What was under way when the index went is never delivered anywhere.
    QCoreApplication::processEvents();
    QVERIFY(announced.isEmpty());
}

// Makes a main function that prepares the environment before it creates the application, whose
// event loop the waits above rely on.
VKELTO_LAYER_TEST_MAIN(TestSymbolIndex)
#include "tst_symbolindex.moc"

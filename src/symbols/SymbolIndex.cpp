/*
 * Keeps a table of symbols and resolved includes per file, filled by one worker thread and read on
 * the object's own thread. schedule() starts a read, from disk in one go or from an open document
 * slice by slice through takeSlice(). The worker parses, follows include lines in readReached(),
 * and deliver() queues the results back to finish(), which applies those still current and prunes
 * files no longer reached. The epoch and the per-file revisions decide what is current; m_known,
 * behind a mutex, is the state both threads share.
 */
#include "symbols/SymbolIndex.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "symbols/NameTable.h"

struct SymbolIndex::FileSymbols {
    FileState state = FileState::NotIndexed;
    NameTable names;
    QList<Include> includes;
};

namespace {

// A NUL byte this early says the file is no source text.
constexpr qsizetype kBinaryProbeBytes = 8 * 1024;

// Freeing what a worker no longer needs goes before reading more.
constexpr int kReleasePriority = 1;

// A file's text read as it arrives: its symbols, unless an early NUL byte says it is no source
// text.
class SourceRead {
public:
    explicit SourceRead(const SymbolReader::Options& options) : m_stream(options) {}

    // Only the first 8192 bytes are probed, however they are cut: after 5000 bytes, a second 5000
    // has its first 3192 looked at. A NUL byte further on does not count. Text fed to the stream
    // before a NUL turned up is discarded by finish(), which then answers with an empty list.
    void append(QByteArrayView bytes) {
        if (m_probed < kBinaryProbeBytes) {
            const QByteArrayView probe =
                bytes.first(std::min(bytes.size(), kBinaryProbeBytes - m_probed));
            m_binary = m_binary || probe.contains('\0');
            m_probed += probe.size();
        }
        if (!m_binary)
            m_stream.append(bytes);
    }
    // What the file is, read whole.
    SymbolIndex::FileState state() const {
        return m_binary ? SymbolIndex::FileState::Binary : SymbolIndex::FileState::Indexed;
    }
    QList<Symbol> finish() { return m_binary ? QList<Symbol>() : m_stream.finish(); }

private:
    SymbolReader::Stream m_stream;
    qsizetype m_probed = 0;
    bool m_binary = false;
};

// A text handed over whole.
class HeldText : public TextSource {
public:
    explicit HeldText(QByteArray text) : m_text(std::move(text)) {}
    // The text never changes, so one version will do; a later setText() is told apart by the
    // file's revision.
    quint64 version() const override { return 0; }
    qsizetype size() const override { return m_text.size(); }
    QByteArray slice(qsizetype from, qsizetype length) const override {
        return m_text.mid(from, length);
    }

private:
    QByteArray m_text;
};

} // namespace

// Everything a worker needs, copied when the read is asked for, so it shares nothing with the
// index while it runs.
struct SymbolIndex::Job {
    QString path;
    // The files that open documents stand for: each is read from its document by a pass of its
    // own, never from disk.
    QSet<QString> openTexts;
    QHash<QString, quint64> revisions;
    QString includeFolder;
    SymbolReader::Options options;
    SymbolIndex::FileReader reader;

    // Where the assembler looks for an included file, in its order.
    QStringList candidates(const QString& target, const QString& includingFile) const {
        QString name = target;
        name.replace('\\', '/');
        if (QDir::isAbsolutePath(name))
            return {SymbolIndex::normalPath(name)};
        // The order is the precedence: readReached() stops at the first place that is known or can
        // be read. For lib\io.inc included from /w/src/main.asm with the include folder /w/inc,
        // the places are /w/src/lib/io.inc and then /w/inc/lib/io.inc. An include folder that
        // leads to the same path is not tried twice.
        QStringList places{SymbolIndex::normalPath(QFileInfo(includingFile).dir().filePath(name))};
        if (!includeFolder.isEmpty()) {
            const QString inFolder = SymbolIndex::normalPath(QDir(includeFolder).filePath(name));
            if (inFolder != places[0])
                places << inFolder;
        }
        return places;
    }
};

// One read of an open document's text, slice by slice. The interface thread takes the slices
// and the worker reads them, each in turn, so only one of them touches it at a time.
struct SymbolIndex::Pass {
    // The options for read come from the job already moved in, so job must stay declared ahead of
    // read.
    Pass(Job work, quint64 readEpoch, quint64 textRevision)
        : job(std::move(work)), epoch(readEpoch), revision(textRevision), read(job.options) {}

    Job job;
    quint64 epoch;
    quint64 revision;
    // The document's version when the pass began, and how far it has come.
    quint64 version = 0;
    qsizetype offset = 0;
    SourceRead read;
};

SymbolIndex::SymbolIndex(FileReader reader, QObject* parent)
    : QObject(parent), m_reader(std::move(reader)) {
    // One worker keeps the reads of a file in order and leaves the other cores to the editor.
    m_pool.setMaxThreadCount(1);
}

// Queued tasks are thrown away and the running one is waited for, because tasks use this object's
// members and post calls to it. This must happen before the members are destroyed.
SymbolIndex::~SymbolIndex() {
    m_pool.clear();
    m_pool.waitForDone();
}

// Relative paths start from the working directory, and dot segments are folded:
// /w/src/../inc/a.inc becomes /w/inc/a.inc. The file need not exist, and symbolic links are not
// followed. Every path used as a key goes through here, or lookups would miss it.
QString SymbolIndex::normalPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void SymbolIndex::setReaderOptions(const SymbolReader::Options& options) {
    m_options = options;
    scheduleEverything();
}

void SymbolIndex::setIncludeFolder(const QString& folder) {
    if (folder == m_includeFolder)
        return;
    m_includeFolder = folder;
    scheduleEverything();
}

void SymbolIndex::setFiles(const QStringList& paths) {
    QSet<QString> files;
    for (const QString& path : paths)
        files.insert(normalPath(path));
    m_files = files;
    // A file that has an entry already, perhaps through an include, keeps it and is not read
    // again. The new list is in place before prune(), which takes its roots from it.
    for (const QString& path : std::as_const(m_files))
        if (!m_entries.contains(path))
            schedule(path);
    prune();
}

void SymbolIndex::setText(const QString& path, const QByteArray& text) {
    setText(path, std::make_shared<HeldText>(text));
}

void SymbolIndex::setText(const QString& path, const std::shared_ptr<const TextSource>& text) {
    const QString file = normalPath(path);
    // The text and its raised revision must be stored before schedule(), which copies the
    // revisions into the job and looks the text up.
    m_texts.insert(file, text);
    ++m_revisions[file];
    schedule(file);
}

void SymbolIndex::forgetText(const QString& path) {
    const QString file = normalPath(path);
    if (!m_texts.remove(file))
        return;
    ++m_revisions[file];
    // Pruning first drops an entry that only the open document kept, so such a file is not read
    // from disk for nothing. A file that is listed or still included is read again.
    prune();
    if (m_files.contains(file) || m_entries.contains(file))
        schedule(file);
}

QList<SymbolIndex::Definition> SymbolIndex::definitions(const QString& name) const {
    const NameTable::Key key(name);
    QList<Definition> found;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry)
        for (const Symbol& symbol : (*entry)->names.named(key))
            found.append({entry.key(), symbol});
    // The entries come out of a hash in no particular order, so the order of the answer is made
    // here.
    std::sort(found.begin(), found.end(), [](const Definition& a, const Definition& b) {
        return a.path != b.path ? a.path < b.path : a.symbol.line < b.symbol.line;
    });
    return found;
}

QList<Symbol> SymbolIndex::symbolsOf(const QString& path) const {
    const FileResult entry = m_entries.value(normalPath(path));
    return entry ? entry->names.symbols() : QList<Symbol>();
}

QList<SymbolIndex::Include> SymbolIndex::includesOf(const QString& path) const {
    const FileResult entry = m_entries.value(normalPath(path));
    return entry ? entry->includes : QList<Include>();
}

SymbolIndex::FileState SymbolIndex::stateOf(const QString& path) const {
    const FileResult entry = m_entries.value(normalPath(path));
    return entry ? entry->state : FileState::NotIndexed;
}

QStringList SymbolIndex::files() const {
    QStringList paths = m_entries.keys();
    paths.sort();
    return paths;
}

QStringList SymbolIndex::names() const {
    if (m_names)
        return *m_names;
    // Every file's first spellings, by hash and then file order, so that the first file's
    // spelling of a name wins.
    struct Spelling {
        quint32 hash;
        int file;
        int position;
        bool operator<(const Spelling& other) const {
            return std::tie(hash, file, position) <
                   std::tie(other.hash, other.file, other.position);
        }
    };
    const QStringList paths = files();
    QList<const NameTable*> tables;
    std::vector<Spelling> spellings;
    for (const QString& path : paths) {
        const NameTable& table = (*m_entries.constFind(path))->names;
        for (const NameTable::Slot& slot : table.firstSpellings())
            spellings.push_back({slot.hash, int(tables.size()), slot.position});
        tables << &table;
    }
    const auto nameOf = [&tables](const Spelling& spelling) -> const QString& {
        return tables[spelling.file]->symbols()[spelling.position].name;
    };
    // Sorting by file within a hash puts the spelling to keep first. If a.asm has Start and b.asm
    // has START, both share a hash, file 0 comes before file 1, and Start stays. The second sort
    // then turns hash order into order of file and position.
    std::sort(spellings.begin(), spellings.end());
    std::vector<Spelling> distinct = NameTable::firstOfEachName(spellings, nameOf);
    std::sort(distinct.begin(), distinct.end(), [](const Spelling& a, const Spelling& b) {
        return std::tie(a.file, a.position) < std::tie(b.file, b.position);
    });
    QStringList found;
    found.reserve(qsizetype(distinct.size()));
    for (const Spelling& spelling : distinct)
        found << nameOf(spelling);
    // Held by pointer so that apply() and drop() can retire the old list to the worker as they do
    // results.
    m_names = std::make_shared<const QStringList>(found);
    return found;
}

void SymbolIndex::scheduleEverything() {
    // Raised before anything is scheduled, so the new jobs carry the new epoch and reads under way
    // are found outdated when they end.
    ++m_epoch;
    QSet<QString> paths = m_files;
    for (auto text = m_texts.cbegin(); text != m_texts.cend(); ++text)
        paths.insert(text.key());
    // Files that came in through includes are scheduled too. The index still holds them, so a
    // worker takes them as known and would not read them again on the way from their includers.
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry)
        paths.insert(entry.key());
    for (const QString& path : std::as_const(paths))
        schedule(path);
}

void SymbolIndex::schedule(const QString& path) {
    // A path has one read under way at most. Requests made meanwhile merge into one: three edits
    // during a read lead to a single further read, started by finish().
    if (m_running.contains(path)) {
        m_again.insert(path);
        return;
    }
    m_running.insert(path);
    Job job;
    job.path = path;
    for (auto text = m_texts.cbegin(); text != m_texts.cend(); ++text)
        job.openTexts.insert(text.key());
    job.revisions = m_revisions;
    job.includeFolder = m_includeFolder;
    job.options = m_options;
    job.reader = m_reader;
    // Copied here because m_epoch belongs to this object's thread and may change while the worker
    // runs.
    const quint64 epoch = m_epoch;
    if (const auto text = m_texts.constFind(path); text != m_texts.cend()) {
        auto pass = std::make_shared<Pass>(std::move(job), epoch, m_revisions.value(path));
        pass->version = (*text)->version();
        takeSlice(std::move(pass));
        return;
    }
    m_pool.start([this, job = std::move(job), epoch] {
        const std::optional<QByteArray> content = job.reader(job.path);
        SourceRead read(job.options);
        if (content)
            read.append(*content);
        // An unreadable file still goes through readReached(), so it gets an entry that says so.
        const FileState state = content ? read.state() : FileState::Unreadable;
        deliver(job, epoch, readReached(job, epoch, state, read.finish()));
    });
}

// Runs on this object's thread, first called by schedule() and then by a queued call from the
// worker after each slice, so other events get their turn in between.
void SymbolIndex::takeSlice(std::shared_ptr<Pass> pass) {
    const QString& path = pass->job.path;
    const auto text = m_texts.constFind(path);
    // A change of the text, even one the index is not told of yet, ends the pass: its slices
    // would not make one text. The next text it is told of is read from the start.
    if (text == m_texts.cend() || pass->epoch != m_epoch ||
        pass->revision != m_revisions.value(path) || pass->version != (*text)->version()) {
        const quint64 epoch = pass->epoch;
        // path refers into the pass, which is given away next, so what finish() needs is copied
        // out first. Ending with no reads still clears the running mark and starts a read that was
        // asked for meanwhile.
        const QString file = path;
        retire(std::move(pass));
        finish(file, epoch, {});
        return;
    }
    QByteArray slice = (*text)->slice(pass->offset, m_sliceBytes);
    pass->offset += slice.size();
    // The offset test saves an empty extra round when the size is an exact multiple: a text of
    // 2097152 bytes in slices of 1048576 ends with the second. A short slice, or the empty one of
    // an empty text, ends the pass as well.
    const bool last = slice.size() < m_sliceBytes || pass->offset >= (*text)->size();
    m_pool.start([this, pass = std::move(pass), slice = std::move(slice), last]() mutable {
        pass->read.append(slice);
        // Freed on the worker before the next slice is asked for, so slices do not pile up.
        slice = {};
        if (!last) {
            QMetaObject::invokeMethod(
                this, [this, pass = std::move(pass)]() mutable { takeSlice(std::move(pass)); },
                Qt::QueuedConnection);
            return;
        }
        const FileState state = pass->read.state();
        QList<Symbol> symbols = pass->read.finish();
        // The job and the epoch are taken out so that the pass, with its parsing state, can be
        // freed before the includes are read.
        const Job job = std::move(pass->job);
        const quint64 epoch = pass->epoch;
        pass.reset();
        deliver(job, epoch, readReached(job, epoch, state, std::move(symbols)));
    });
}

QList<SymbolIndex::Read> SymbolIndex::readReached(const Job& job, quint64 epoch, FileState state,
                                                  QList<Symbol> symbols) {
    QList<Read> reads;
    QSet<QString> visited;
    // An unreadable file is not claimed, so a later include line that names it makes the worker
    // try it again.
    if (state != FileState::Unreadable) {
        visited.insert(job.path);
        m_known.claim(job.path, epoch);
    }
    struct Pending {
        QString path;
        std::optional<QByteArray> content;
    };
    QList<Pending> pending;
    // Breadth first, each file once: an include loop ends where it comes back.
    for (QString path = job.path;;) {
        auto result = std::make_shared<FileSymbols>();
        result->state = state;
        for (const Symbol& symbol : std::as_const(symbols)) {
            if (symbol.kind != SymbolKind::Include)
                continue;
            Include include{symbol.line, symbol.includeTarget, {}};
            for (const QString& place : job.candidates(symbol.includeTarget, path)) {
                // Three cases name the file without reading it: this walk has it already, an open
                // document reads it in its own pass, or the index holds it or another read under
                // these settings has claimed it.
                if (visited.contains(place) || job.openTexts.contains(place) ||
                    m_known.knows(place, epoch)) {
                    include.path = place;
                    break;
                }
                // Reading is also the test of whether the file exists, and the bytes are kept
                // until its turn comes, so it is opened once. When no place can be read, the
                // include is still recorded, with an empty path.
                if (auto content = job.reader(place)) {
                    include.path = place;
                    visited.insert(place);
                    m_known.claim(place, epoch);
                    pending.append({place, std::move(content)});
                    break;
                }
            }
            result->includes.append(include);
        }
        // The symbols are moved away here, so the include lines must have been gone through
        // before.
        result->names = NameTable(std::move(symbols));
        // The revision is the one copied when the job was made, 0 for a file that never had a
        // text. If the file is opened meanwhile its revision becomes 1, and finish() passes this
        // read over.
        reads.append({path, job.revisions.value(path), std::move(result)});
        if (pending.isEmpty())
            return reads;
        const Pending file = pending.takeFirst();
        path = file.path;
        SourceRead read(job.options);
        read.append(*file.content);
        state = read.state();
        symbols = read.finish();
    }
}

void SymbolIndex::deliver(const Job& job, quint64 epoch, QList<Read> reads) {
    // Always queued, so the entries are changed on this object's thread and never by the worker.
    QMetaObject::invokeMethod(
        this,
        [this, path = job.path, epoch, reads = std::move(reads)]() mutable {
            finish(path, epoch, std::move(reads));
        },
        Qt::QueuedConnection);
}

void SymbolIndex::finish(const QString& path, quint64 epoch, QList<Read> reads) {
    m_running.remove(path);
    QStringList applied;
    bool includeLost = false;
    for (Read& read : reads) {
        // Each file is judged by itself: an edit to one included file voids that result and leaves
        // the others of the same walk usable.
        const bool current = epoch == m_epoch && read.revision == m_revisions.value(read.path);
        if (!current) {
            // Without this the claim would make later reads take the file as known although no
            // result of it was applied.
            m_known.unclaim(read.path, epoch);
            retire(std::move(read.result));
            continue;
        }
        // Must come before apply(), which replaces the entry this compares with.
        includeLost = includeLost || losesAnInclude(read.path, read.result);
        apply(read.path, std::move(read.result));
        applied << read.path;
    }
    if (!applied.isEmpty()) {
        // Every entry was reached before; only a lost include, or a file that came in from
        // outside the reach (taken off the list while it was read), can leave one behind.
        // Looking at the whole index after each file would cost the square of a workspace's
        // files.
        if (includeLost ||
            !reachedThroughThemselves(QSet<QString>(applied.cbegin(), applied.cend())))
            prune();
        // Announced once the whole batch is in, so a listener sees the files together. An applied
        // file may have been dropped by prune(), which has announced it already.
        for (const QString& file : std::as_const(applied))
            if (m_entries.contains(file))
                emit updated(file);
    }
    // The running mark is gone by now, so schedule() starts a new read instead of noting the path
    // again.
    if (m_again.remove(path))
        schedule(path);
    releaseRetired();
}

void SymbolIndex::apply(const QString& path, FileResult result) {
    // An unreadable file does not count as held, so the next include line that names it tries the
    // disk again.
    const bool held = result->state == FileState::Indexed || result->state == FileState::Binary;
    m_known.hold(path, m_epoch, held);
    FileResult& entry = m_entries[path];
    retire(std::exchange(entry, std::move(result)));
    retire(std::exchange(m_names, nullptr));
}

void SymbolIndex::drop(const QString& path) {
    const auto entry = m_entries.find(path);
    if (entry == m_entries.end())
        return;
    m_known.forget(path);
    retire(std::move(*entry));
    m_entries.erase(entry);
    retire(std::exchange(m_names, nullptr));
}

// A shared pointer to void still destroys the object by its real type, so results, passes and name
// lists fit in one list.
void SymbolIndex::retire(std::shared_ptr<const void> result) {
    if (result)
        m_retired.append(std::move(result));
}

void SymbolIndex::releaseRetired() {
    if (m_retired.isEmpty())
        return;
    // The list sits behind a pointer so that copies of the task share it and clear() lets go of
    // the real references. An object that something else still holds lives on until that lets go.
    auto retired =
        std::make_shared<QList<std::shared_ptr<const void>>>(std::exchange(m_retired, {}));
    m_pool.start([retired] { retired->clear(); }, kReleasePriority);
}

bool SymbolIndex::KnownFiles::knows(const QString& path, quint64 epoch) const {
    QMutexLocker lock(&m_mutex);
    const auto claimed = m_claimed.constFind(path);
    // A claim counts under its own epoch alone: one made under 3 says nothing to a read under 4.
    // Held files count under any epoch, since scheduleEverything() reads each of them again
    // itself.
    return m_held.contains(path) || (claimed != m_claimed.cend() && *claimed == epoch);
}

void SymbolIndex::KnownFiles::claim(const QString& path, quint64 epoch) {
    QMutexLocker lock(&m_mutex);
    m_claimed.insert(path, epoch);
}

void SymbolIndex::KnownFiles::hold(const QString& path, quint64 epoch, bool held) {
    // The file becomes held and loses its claim under one lock, so a worker never finds it in
    // neither set in between.
    QMutexLocker lock(&m_mutex);
    if (held)
        m_held.insert(path);
    else
        m_held.remove(path);
    dropClaim(path, epoch);
}

void SymbolIndex::KnownFiles::unclaim(const QString& path, quint64 epoch) {
    QMutexLocker lock(&m_mutex);
    dropClaim(path, epoch);
}

// The caller holds the mutex. A claim of another epoch stays, so an old read that ends late cannot
// take away the claim of a newer one.
void SymbolIndex::KnownFiles::dropClaim(const QString& path, quint64 epoch) {
    const auto claimed = m_claimed.find(path);
    if (claimed != m_claimed.end() && *claimed == epoch)
        m_claimed.erase(claimed);
}

void SymbolIndex::KnownFiles::forget(const QString& path) {
    QMutexLocker lock(&m_mutex);
    m_held.remove(path);
}

// Drops the files that neither the list, an open document nor an include line reaches.
bool SymbolIndex::losesAnInclude(const QString& path, const FileResult& result) const {
    const FileResult entry = m_entries.value(path);
    if (!entry)
        return false;
    // Compared by path and not by line, so an include line that moves is no loss. Going from a.inc
    // and b.inc to b.inc alone is one; includes that were never found do not count.
    return std::any_of(entry->includes.cbegin(), entry->includes.cend(), [&](const Include& had) {
        return !had.path.isEmpty() &&
               std::none_of(result->includes.cbegin(), result->includes.cend(),
                            [&](const Include& has) { return has.path == had.path; });
    });
}

bool SymbolIndex::reachedThroughThemselves(const QSet<QString>& files) const {
    QStringList roots;
    for (const QString& file : files)
        if (m_files.contains(file) || m_texts.contains(file))
            roots << file;
    // The reached files are a subset of the given ones, so equal sizes mean all were reached. A
    // file included only from outside the set gives false, which leads finish() to prune() for an
    // answer from the whole index.
    return reachedFrom(std::move(roots), &files).size() == files.size();
}

QSet<QString> SymbolIndex::reachedFrom(QStringList pending, const QSet<QString>* within) const {
    QSet<QString> reached;
    while (!pending.isEmpty()) {
        const QString path = pending.takeLast();
        // Skipping what was reached already ends include loops. The result may hold paths that
        // have no entry yet.
        if ((within && !within->contains(path)) || reached.contains(path))
            continue;
        reached.insert(path);
        if (const FileResult entry = m_entries.value(path))
            for (const Include& include : entry->includes)
                if (!include.path.isEmpty())
                    pending << include.path;
    }
    return reached;
}

void SymbolIndex::prune() {
    QStringList roots(m_files.cbegin(), m_files.cend());
    for (auto text = m_texts.cbegin(); text != m_texts.cend(); ++text)
        roots << text.key();
    const QSet<QString> reached = reachedFrom(std::move(roots), nullptr);
    // Collected first, because drop() erases from the entries being walked.
    QStringList gone;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry)
        if (!reached.contains(entry.key()))
            gone << entry.key();
    for (const QString& path : std::as_const(gone)) {
        drop(path);
        emit updated(path);
    }
    releaseRetired();
}

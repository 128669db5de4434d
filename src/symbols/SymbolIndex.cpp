#include "symbols/SymbolIndex.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

struct SymbolIndex::Read {
    QString path;
    quint64 revision = 0;
    FileState state = FileState::NotIndexed;
    QList<Symbol> symbols;
    QList<Include> includes;
};

namespace {

// A NUL byte this early says the file is no source text.
constexpr qsizetype kBinaryProbeBytes = 8 * 1024;

bool isBinary(const QByteArray& bytes) {
    return QByteArrayView(bytes).first(std::min(bytes.size(), kBinaryProbeBytes)).contains('\0');
}

QString folded(const QString& name) {
    return name.toCaseFolded();
}

// Everything a worker needs, copied when the read is asked for, so it shares nothing with the
// index while it runs.
struct Job {
    QString path;
    QHash<QString, QByteArray> texts;
    // The files the index already holds: an include that names one is resolved without
    // reading it again.
    QSet<QString> known;
    QHash<QString, quint64> revisions;
    QString includeFolder;
    SymbolReader::Options options;
    SymbolIndex::FileReader reader;

    std::optional<QByteArray> contentOf(const QString& file) const {
        const auto text = texts.constFind(file);
        if (text != texts.constEnd())
            return *text;
        return reader(file);
    }

    // Where the assembler looks for an included file, in its order.
    QStringList candidates(const QString& target, const QString& includingFile) const {
        QString name = target;
        name.replace('\\', '/');
        if (QDir::isAbsolutePath(name))
            return {SymbolIndex::normalPath(name)};
        QStringList places{SymbolIndex::normalPath(QFileInfo(includingFile).dir().filePath(name))};
        if (!includeFolder.isEmpty()) {
            const QString inFolder = SymbolIndex::normalPath(QDir(includeFolder).filePath(name));
            if (inFolder != places[0])
                places << inFolder;
        }
        return places;
    }
};

} // namespace

SymbolIndex::SymbolIndex(FileReader reader, QObject* parent)
    : QObject(parent), m_reader(std::move(reader)) {
    // One worker keeps the reads of a file in order and leaves the other cores to the editor.
    m_pool.setMaxThreadCount(1);
}

SymbolIndex::~SymbolIndex() {
    m_pool.clear();
    m_pool.waitForDone();
}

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
    for (const QString& path : std::as_const(m_files))
        if (!m_entries.contains(path))
            schedule(path);
    prune();
}

void SymbolIndex::setText(const QString& path, const QByteArray& text) {
    const QString file = normalPath(path);
    m_texts.insert(file, text);
    ++m_revisions[file];
    schedule(file);
}

void SymbolIndex::forgetText(const QString& path) {
    const QString file = normalPath(path);
    if (!m_texts.remove(file))
        return;
    ++m_revisions[file];
    prune();
    if (m_files.contains(file) || m_entries.contains(file))
        schedule(file);
}

QList<SymbolIndex::Definition> SymbolIndex::definitions(const QString& name) const {
    const QString key = folded(name);
    QList<Definition> found;
    for (const QString& path : m_byName.value(key))
        for (const Symbol& symbol : m_entries.value(path).symbols)
            if (symbol.kind != SymbolKind::Include && folded(symbol.name) == key)
                found.append({path, symbol});
    std::sort(found.begin(), found.end(), [](const Definition& a, const Definition& b) {
        return a.path != b.path ? a.path < b.path : a.symbol.line < b.symbol.line;
    });
    return found;
}

QList<Symbol> SymbolIndex::symbolsOf(const QString& path) const {
    return m_entries.value(normalPath(path)).symbols;
}

QList<SymbolIndex::Include> SymbolIndex::includesOf(const QString& path) const {
    return m_entries.value(normalPath(path)).includes;
}

SymbolIndex::FileState SymbolIndex::stateOf(const QString& path) const {
    return m_entries.value(normalPath(path)).state;
}

QStringList SymbolIndex::files() const {
    QStringList paths = m_entries.keys();
    paths.sort();
    return paths;
}

QStringList SymbolIndex::names() const {
    QStringList spelled;
    for (const QString& path : files()) {
        for (const Symbol& symbol : m_entries.value(path).symbols)
            if (symbol.kind != SymbolKind::Include)
                spelled << symbol.name;
    }
    QSet<QString> seen;
    QStringList distinct;
    for (const QString& name : std::as_const(spelled))
        if (!seen.contains(folded(name))) {
            seen.insert(folded(name));
            distinct << name;
        }
    return distinct;
}

void SymbolIndex::scheduleEverything() {
    ++m_epoch;
    QSet<QString> paths = m_files;
    for (auto text = m_texts.cbegin(); text != m_texts.cend(); ++text)
        paths.insert(text.key());
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry)
        paths.insert(entry.key());
    for (const QString& path : std::as_const(paths))
        schedule(path);
}

void SymbolIndex::schedule(const QString& path) {
    if (m_running.contains(path)) {
        m_again.insert(path);
        return;
    }
    m_running.insert(path);
    Job job;
    job.path = path;
    job.texts = m_texts;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry)
        if (entry->state == FileState::Indexed || entry->state == FileState::Binary)
            job.known.insert(entry.key());
    job.revisions = m_revisions;
    job.includeFolder = m_includeFolder;
    job.options = m_options;
    job.reader = m_reader;
    const quint64 epoch = m_epoch;
    m_pool.start([this, job = std::move(job), epoch] {
        QList<Read> reads;
        QSet<QString> visited;
        struct Pending {
            QString path;
            std::optional<QByteArray> content;
        };
        QList<Pending> pending{{job.path, job.contentOf(job.path)}};
        if (pending[0].content)
            visited.insert(job.path);
        // Breadth first, each file once: an include loop ends where it comes back.
        while (!pending.isEmpty()) {
            const Pending file = pending.takeFirst();
            Read read;
            read.path = file.path;
            read.revision = job.revisions.value(file.path);
            if (!file.content) {
                read.state = FileState::Unreadable;
            } else if (isBinary(*file.content)) {
                read.state = FileState::Binary;
            } else {
                read.state = FileState::Indexed;
                read.symbols = SymbolReader::read(*file.content, job.options);
            }
            for (const Symbol& symbol : std::as_const(read.symbols)) {
                if (symbol.kind != SymbolKind::Include)
                    continue;
                Include include{symbol.line, symbol.includeTarget, {}};
                for (const QString& place : job.candidates(symbol.includeTarget, file.path)) {
                    if (visited.contains(place) || job.known.contains(place)) {
                        include.path = place;
                        break;
                    }
                    if (auto content = job.contentOf(place)) {
                        include.path = place;
                        visited.insert(place);
                        pending.append({place, std::move(content)});
                        break;
                    }
                }
                read.includes.append(include);
            }
            reads.append(read);
        }
        QMetaObject::invokeMethod(
            this, [this, path = job.path, epoch, reads] { finish(path, epoch, reads); },
            Qt::QueuedConnection);
    });
}

void SymbolIndex::finish(const QString& path, quint64 epoch, const QList<Read>& reads) {
    m_running.remove(path);
    if (epoch == m_epoch) {
        QStringList applied;
        for (const Read& read : reads) {
            if (read.revision != m_revisions.value(read.path))
                continue;
            apply(read);
            applied << read.path;
        }
        prune();
        for (const QString& file : std::as_const(applied))
            if (m_entries.contains(file))
                emit updated(file);
    }
    if (m_again.remove(path))
        schedule(path);
}

void SymbolIndex::apply(const Read& read) {
    drop(read.path);
    m_entries.insert(read.path, {read.state, read.symbols, read.includes});
    for (const Symbol& symbol : read.symbols)
        if (symbol.kind != SymbolKind::Include)
            m_byName[folded(symbol.name)].insert(read.path);
}

void SymbolIndex::drop(const QString& path) {
    const auto entry = m_entries.constFind(path);
    if (entry == m_entries.constEnd())
        return;
    for (const Symbol& symbol : entry->symbols) {
        const auto byName = m_byName.find(folded(symbol.name));
        if (byName == m_byName.end())
            continue;
        byName->remove(path);
        if (byName->isEmpty())
            m_byName.erase(byName);
    }
    m_entries.erase(entry);
}

// Drops the files that neither the list, an open document nor an include line reaches.
void SymbolIndex::prune() {
    QSet<QString> reached;
    QStringList pending(m_files.cbegin(), m_files.cend());
    for (auto text = m_texts.cbegin(); text != m_texts.cend(); ++text)
        pending << text.key();
    while (!pending.isEmpty()) {
        const QString path = pending.takeLast();
        if (reached.contains(path))
            continue;
        reached.insert(path);
        for (const Include& include : m_entries.value(path).includes)
            if (!include.path.isEmpty())
                pending << include.path;
    }
    QStringList gone;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry)
        if (!reached.contains(entry.key()))
            gone << entry.key();
    for (const QString& path : std::as_const(gone)) {
        drop(path);
        emit updated(path);
    }
}

#include "mainframe/FileSearch.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/Platform.h"

namespace {

// A batch of matches goes to the interface at least this often while a search finds any.
constexpr qint64 kReportIntervalMs = 50;
// A batch this large is full: the walk waits for the one before it to be taken. Adding it to a
// list should cost the interface a few milliseconds at most.
constexpr qsizetype kFullBatch = 2000;

bool isInside(const QString& path, const QString& root) {
    return path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
}

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The view counts characters as code points; a string counts UTF-16 units.
int codePoints(QStringView text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text[i].isLowSurrogate())
            ++count;
    return count;
}

QString decoded(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool isAscii(QByteArrayView bytes) {
    // Eight bytes at a time: a byte that is not ASCII has its top bit set.
    constexpr quint64 kTopBits = 0x8080808080808080ULL;
    quint64 seen = 0;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word = 0;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        seen |= word;
    }
    for (; i < bytes.size(); ++i)
        seen |= static_cast<unsigned char>(bytes[i]);
    return (seen & kTopBits) == 0;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Whether the ASCII text occurs in the bytes without regard to ASCII case. The bytes are
// scanned for one character of the text in either case, a character that is no letter where
// there is one, and only those places are compared.
bool containsIgnoringAsciiCase(QByteArrayView bytes, QByteArrayView text) {
    if (text.isEmpty())
        return true;
    qsizetype anchor = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (asciiLower(text[i]) == asciiUpper(text[i])) {
            anchor = i;
            break;
        }
    const auto sameFrom = [&](qsizetype start) {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (asciiLower(bytes[start + i]) != asciiLower(text[i]))
                return false;
        return true;
    };
    for (const char wanted : {asciiLower(text[anchor]), asciiUpper(text[anchor])}) {
        const char* from = bytes.data() + anchor;
        const char* end = bytes.data() + bytes.size();
        while (from < end) {
            const auto* found = static_cast<const char*>(std::memchr(from, wanted, end - from));
            if (!found)
                break;
            const qsizetype start = found - bytes.data() - anchor;
            if (start + text.size() <= bytes.size() && sameFrom(start))
                return true;
            from = found + 1;
        }
        if (asciiLower(text[anchor]) == asciiUpper(text[anchor]))
            break;
    }
    return false;
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Reads the whole of a searchable file: regular, not too large and not binary.
std::optional<QByteArray> searchableBytes(const QString& path) {
    std::optional<QByteArray> bytes = Platform::readRegularFile(path, FileSearch::kMaxFileSize);
    if (bytes && QByteArrayView(*bytes)
                     .first(std::min(bytes->size(), FileSearch::kBinaryProbe))
                     .contains('\0'))
        return std::nullopt;
    return bytes;
}

// Lines end with CR LF, LF or a CR alone, as in the view.
bool isLineBreak(const QString& text, qsizetype i) {
    return text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'));
}

qsizetype lineEnd(const QString& text, qsizetype from) {
    while (from < text.size() && text[from] != u'\n' && text[from] != u'\r')
        ++from;
    return from;
}

} // namespace

bool FileSearch::hasSuffix(const QString& fileName, const QStringList& suffixes) {
    if (suffixes.isEmpty())
        return true;
    return std::any_of(suffixes.begin(), suffixes.end(), [&fileName](const QString& suffix) {
        return fileName.endsWith(suffix, Qt::CaseInsensitive);
    });
}

void FileSearch::forEachFile(const QString& folder,
                             const std::function<bool(const QString& path)>& visit,
                             const std::atomic_bool& stop) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return;
    QStringList pending{root};
    while (!pending.isEmpty() && !stop) {
        const QString current = pending.takeFirst();
        QStringList files;
        QStringList folders;
        QDirIterator entries(current,
                             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (entries.hasNext()) {
            const QFileInfo entry = entries.nextFileInfo();
            if (entry.isSymLink()) {
                const QString target = entry.canonicalFilePath();
                if (!target.isEmpty() && isInside(target, root) && QFileInfo(target).isFile())
                    files << entry.filePath();
            } else if (entry.isDir()) {
                folders << entry.filePath();
            } else if (entry.isFile()) {
                files << entry.filePath();
            }
        }
        files.sort(Qt::CaseInsensitive);
        folders.sort(Qt::CaseInsensitive);
        for (const QString& file : files)
            if (stop || !visit(file))
                return;
        pending = folders + pending;
    }
}

QList<FileSearch::Match> FileSearch::searchFile(const QString& path, const Query& query,
                                                qsizetype maxMatches) {
    if (query.text.isEmpty() || maxMatches <= 0)
        return {};
    const std::optional<QByteArray> bytes = searchableBytes(path);
    if (!bytes)
        return {};
    const Qt::CaseSensitivity sensitivity =
        query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Most files hold no match: telling that from the bytes is far cheaper than decoding them.
    // Without regard to case that holds where both are plain ASCII, whose case folding is
    // that of the bytes.
    if (query.matchCase && !bytes->contains(query.text.toUtf8()) &&
        !bytes->contains(query.text.toLatin1()))
        return {};
    if (!query.matchCase && isAscii(query.text) &&
        !containsIgnoringAsciiCase(*bytes, query.text.toLatin1()) && isAscii(*bytes))
        return {};
    const QString text = decoded(*bytes);

    QList<Match> matches;
    int line = 1;
    qsizetype lineStart = 0;
    qsizetype scanned = 0;
    const qsizetype length = query.text.size();
    for (qsizetype at = text.indexOf(query.text, 0, sensitivity); at >= 0;
         at = text.indexOf(query.text, at + 1, sensitivity)) {
        if (query.wholeWord && ((at > 0 && isWordCharacter(text[at - 1])) ||
                                (at + length < text.size() && isWordCharacter(text[at + length]))))
            continue;
        for (; scanned < at; ++scanned) {
            if (isLineBreak(text, scanned)) {
                ++line;
                lineStart = scanned + 1;
            }
        }
        const qsizetype end = lineEnd(text, at);
        Match match;
        match.path = path;
        match.line = line;
        match.character = codePoints(QStringView(text).sliced(lineStart, at - lineStart));
        match.length = codePoints(QStringView(text).sliced(at, length));
        qsizetype shownFrom = lineStart;
        if (end - lineStart > kMaxShownLine)
            shownFrom = std::max(lineStart, at - kMaxShownLine / 4);
        match.shownText =
            text.sliced(shownFrom, std::min<qsizetype>(end - shownFrom, kMaxShownLine));
        match.shownStart = static_cast<int>(at - shownFrom);
        match.shownLength = static_cast<int>(
            std::min<qsizetype>(length, match.shownText.size() - match.shownStart));
        matches << match;
        if (matches.size() == maxMatches)
            break;
        at += length - 1;
    }
    return matches;
}

bool FileSearch::nameMatches(const QString& fileName, const QString& pattern) {
    if (!pattern.contains(u'*') && !pattern.contains(u'?'))
        return fileName.compare(pattern, Qt::CaseInsensitive) == 0;
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    return expression.match(fileName).hasMatch();
}

// The slot of the one batch on its way from the walk to the owning thread.
struct FolderSearch::Handover {
    std::atomic_bool stop = false;
    std::mutex mutex;
    std::condition_variable taken;
    bool waiting = false; // a batch is there, not taken yet
    QList<FileSearch::Match> batch;
    int visited = 0;
};

FolderSearch::FolderSearch(QObject* parent) : QObject(parent) {
    qRegisterMetaType<QList<FileSearch::Match>>();
    // A zero timer runs once the posted events and input waiting are handled.
    m_takeTimer.setSingleShot(true);
    m_takeTimer.setInterval(0);
    connect(&m_takeTimer, &QTimer::timeout, this, &FolderSearch::take);
    connect(
        this, &FolderSearch::batchWaiting, this,
        [this](quint64 search) {
            if (search == m_search)
                m_takeTimer.start();
        },
        Qt::QueuedConnection);
    // A stop asked for before the end is reported counts, even when the walk was done.
    connect(
        this, &FolderSearch::walkEnded, this,
        [this](quint64 search) {
            if (search != m_search)
                return;
            m_running = false;
            emit finished(m_handover->stop);
        },
        Qt::QueuedConnection);
}

FolderSearch::~FolderSearch() {
    join();
}

void FolderSearch::join() {
    stop();
    if (m_thread)
        m_thread->wait();
    m_thread.reset();
}

void FolderSearch::stop() {
    if (!m_handover)
        return;
    {
        // Under the lock, so that a walk about to wait for the slot sees the stop.
        const std::lock_guard lock(m_handover->mutex);
        m_handover->stop = true;
    }
    m_handover->taken.notify_all();
}

void FolderSearch::take() {
    if (!m_handover)
        return;
    QList<FileSearch::Match> batch;
    int visited = 0;
    {
        const std::lock_guard lock(m_handover->mutex);
        if (!m_handover->waiting || m_handover->stop)
            return;
        batch.swap(m_handover->batch);
        visited = m_handover->visited;
        m_handover->waiting = false;
    }
    m_handover->taken.notify_all();
    const std::shared_ptr<Handover> handover = m_handover;
    if (!batch.isEmpty())
        emit found(batch);
    if (!handover->stop)
        emit progress(visited);
}

void FolderSearch::start(const QString& folder, PerFile perFile) {
    join();
    // Reports of an earlier search may still be queued; a fresh slot tells them apart.
    auto handover = std::make_shared<Handover>();
    m_handover = handover;
    const quint64 search = ++m_search;
    m_running = true;
    m_thread.reset(QThread::create([this, folder, perFile, handover, search] {
        QList<FileSearch::Match> batch;
        int visited = 0;
        QElapsedTimer sinceReport;
        sinceReport.start();
        const auto untilTaken = [&](std::unique_lock<std::mutex>& lock) {
            handover->taken.wait(lock, [&] { return !handover->waiting || handover->stop; });
        };
        // Puts the batch in the slot when the slot is free, waiting for that when told to.
        const auto handOver = [&](bool wait) {
            std::unique_lock lock(handover->mutex);
            if (wait)
                untilTaken(lock);
            if (handover->waiting || handover->stop)
                return;
            handover->batch.swap(batch);
            batch.clear();
            handover->visited = visited;
            handover->waiting = true;
            lock.unlock();
            emit batchWaiting(search, QPrivateSignal());
            sinceReport.restart();
        };
        FileSearch::forEachFile(
            folder,
            [&](const QString& path) {
                batch += perFile(path);
                ++visited;
                if (batch.size() >= kFullBatch || sinceReport.elapsed() >= kReportIntervalMs)
                    handOver(batch.size() >= kFullBatch);
                return true;
            },
            handover->stop);
        handOver(true);
        {
            // The end follows the last batch.
            std::unique_lock lock(handover->mutex);
            untilTaken(lock);
        }
        emit walkEnded(search, QPrivateSignal());
    }));
    m_thread->start();
}

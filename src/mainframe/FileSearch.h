#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>

// Searching the files below a folder: which files are visited, what one file yields, and the
// worker thread that does it away from the interface.
namespace FileSearch {

// Larger files are not searched: they are no sources, and reading them whole would cost more
// memory than a search should.
inline constexpr qint64 kMaxFileSize = 64LL * 1024 * 1024;
// A NUL within this many first bytes marks a file as binary.
inline constexpr qsizetype kBinaryProbe = 8 * 1024;
// A line longer than this is shown as this much of it around the match.
inline constexpr int kMaxShownLine = 400;

struct Query {
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    // The name endings searched (".asm"), compared without regard to case; empty searches
    // every file.
    QStringList suffixes;
};

struct Match {
    QString path;
    int line = 0;       // from 1
    int character = 0;  // where the match starts in its line, in characters as the view counts
    int length = 0;     // in the same characters
    QString shownText;  // the line, or the part of a long line around the match
    int shownStart = 0; // where the match starts in shownText
    int shownLength = 0;
};

// Visits every file below folder, folders in name order, until visit returns false or stop
// is set. A symbolic link is followed only to a file inside the folder; linked folders are
// never entered, so no link leads out of the folder or round in a loop.
void forEachFile(const QString& folder, const std::function<bool(const QString& path)>& visit,
                 const std::atomic_bool& stop);

// Whether the file name ends in one of the suffixes (every name, when there are none).
bool hasSuffix(const QString& fileName, const QStringList& suffixes);

// The occurrences of the query's text in one file, in order, no more than maxMatches of them.
// A file that is not a regular file, is larger than kMaxFileSize or holds a NUL within its
// first kBinaryProbe bytes yields none. Valid UTF-8 is read as UTF-8, anything else as 8-bit
// text, as the view reads it.
QList<Match> searchFile(const QString& path, const Query& query,
                        qsizetype maxMatches = std::numeric_limits<qsizetype>::max());

// Find File's test of a name: with "*" or "?" the text is a pattern of the whole name,
// otherwise the whole name itself; case is ignored either way.
bool nameMatches(const QString& fileName, const QString& pattern);

} // namespace FileSearch

Q_DECLARE_METATYPE(FileSearch::Match)

// Runs one search at a time on a worker thread and reports back on the thread that owns it.
// What each file yields is given by the caller, so the same walk serves Find and Find File.
// One batch at a time is on its way, taken when the owning thread's event loop has nothing
// else to do: the walk waits while that batch is not taken and its next one is full, so a
// search never finds faster than its results are taken, nor holds more than two batches.
class FolderSearch : public QObject {
    Q_OBJECT
public:
    using PerFile = std::function<QList<FileSearch::Match>(const QString& path)>;

    explicit FolderSearch(QObject* parent = nullptr);
    // Stops a running search and waits for its thread.
    ~FolderSearch() override;

    // Starts searching below folder, stopping any search still running first.
    void start(const QString& folder, PerFile perFile);
    // Asks the running search to stop; finished(true) follows and found() no more. The files
    // of a search are visited in order, so what was reported before the stop is the whole of
    // the files it covers; what was found but not reported yet is dropped.
    void stop();
    bool isRunning() const { return m_running; }

signals:
    // Matches come in batches, each file's matches together and in order.
    void found(const QList<FileSearch::Match>& matches);
    void progress(int filesVisited);
    void finished(bool stopped);
    // From the walk's thread to this object's, queued: a batch is waiting, the walk is done.
    // Signals rather than posted functions, so that nothing the walk makes is read here but
    // through Qt's own queue or the slot's lock. The number tells a search from the ones
    // before it.
    void batchWaiting(quint64 search, QPrivateSignal);
    void walkEnded(quint64 search, QPrivateSignal);

private:
    struct Handover;

    void join();
    void take();

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<Handover> m_handover;
    quint64 m_search = 0;
    QTimer m_takeTimer;
    bool m_running = false;
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "symbols/Symbol.h"
#include "symbols/SymbolReader.h"
#include "symbols/TextSource.h"

// The symbols of a program: the files it is given (a workspace's), the texts of open
// documents, and every file their include lines reach, resolved as the assembler resolves them
// (beside the including file, then in the include folder). Files are read and parsed on a
// worker thread; the results are applied on this object's thread, each announced by
// updated(). An open document's text is read a slice at a time, so that the index never needs a
// copy of the whole of a large document. A file that cannot be read, a binary file and an include
// loop are passed over. Names are looked up regardless of case, as the assembler treats them.
class SymbolIndex : public QObject {
    Q_OBJECT
public:
    // The bytes of a file (without a UTF-8 mark), or nothing when it cannot be read. Called on
    // worker threads, so it must not touch anything of the interface.
    using FileReader = std::function<std::optional<QByteArray>(const QString& path)>;

    enum class FileState { NotIndexed, Indexed, Unreadable, Binary };

    struct Definition {
        QString path;
        Symbol symbol;
    };
    struct Include {
        int line = 0;
        QString target; // as written
        QString path;   // the file it names; empty when none was found
    };

    explicit SymbolIndex(FileReader reader, QObject* parent = nullptr);
    ~SymbolIndex() override;
    SymbolIndex(const SymbolIndex&) = delete;
    SymbolIndex& operator=(const SymbolIndex&) = delete;

    // Changing either reads every file again.
    void setReaderOptions(const SymbolReader::Options& options);
    void setIncludeFolder(const QString& folder);

    // The files indexed with whatever they include; those left out are dropped unless open
    // or included.
    void setFiles(const QStringList& paths);
    // An open document's current text, which stands for its file from now on: only this file
    // is read again, from the source, slice by slice on successive turns of the event loop. A
    // change of the text before the last slice drops that read; the next setText() reads the
    // text again.
    void setText(const QString& path, const std::shared_ptr<const TextSource>& text);
    // A text given whole, which the index keeps.
    void setText(const QString& path, const QByteArray& text);
    // How much of an open document's text is taken at a time (1 MB): small beside a large
    // document, so that no copy of it grows the program's memory, and quick to take between
    // two events. Tests make it small, so that a small text is read in several slices.
    void setSliceBytes(qsizetype bytes) { m_sliceBytes = bytes; }
    // The document is closed: its file counts as it is on disk again.
    void forgetText(const QString& path);

    // Every definition of the name, in any case, across the index, by path and line.
    QList<Definition> definitions(const QString& name) const;
    QList<Symbol> symbolsOf(const QString& path) const;
    QList<Include> includesOf(const QString& path) const;
    FileState stateOf(const QString& path) const;
    // Every file of the index.
    QStringList files() const;
    // Every name defined, each once, as first spelled.
    QStringList names() const;
    // Whether a file is still being read.
    bool isBusy() const { return !m_running.isEmpty(); }

    // How paths are compared: absolute and clean.
    static QString normalPath(const QString& path);

signals:
    // The symbols of the file were read again, or it left the index.
    void updated(const QString& path);

private:
    // What the index holds of one file: made whole on a worker, never changed after, and
    // handed over as one pointer so that taking it in costs the interface thread next to
    // nothing, whatever the size of the file.
    struct FileSymbols;
    struct Job;
    struct Pass;
    using FileResult = std::shared_ptr<const FileSymbols>;
    // What a worker found in one file.
    struct Read {
        QString path;
        quint64 revision = 0;
        FileResult result;
    };
    // The files a worker takes as read when an include names them: those the index holds, and
    // those a read under the current settings has just read and not yet handed over. Without
    // the second, files handed over together would each read their includes again.
    class KnownFiles {
    public:
        bool knows(const QString& path, quint64 epoch) const;
        // A worker read the file.
        void claim(const QString& path, quint64 epoch);
        // The read was taken in: the index now holds the file, or not.
        void hold(const QString& path, quint64 epoch, bool held);
        // The read was passed over as outdated.
        void unclaim(const QString& path, quint64 epoch);
        void forget(const QString& path);

    private:
        void dropClaim(const QString& path, quint64 epoch);

        mutable QMutex m_mutex;
        QSet<QString> m_held;
        QHash<QString, quint64> m_claimed;
    };

    FileReader m_reader;
    SymbolReader::Options m_options;
    QString m_includeFolder;
    qsizetype m_sliceBytes = 1024 * 1024;
    QSet<QString> m_files;
    QHash<QString, std::shared_ptr<const TextSource>> m_texts;
    QHash<QString, FileResult> m_entries;
    KnownFiles m_known;
    // Raised by every change of a file's text, so a read of an older text is not applied.
    QHash<QString, quint64> m_revisions;
    // Raised by every change of the settings, so no read made under older ones is applied.
    quint64 m_epoch = 0;
    // The files whose read is under way, and those to read again when it ends.
    QSet<QString> m_running;
    QSet<QString> m_again;
    // Results no longer held, freed on the worker: memory a worker allocated, freed here, would
    // contend for its allocator with the reads under way.
    QList<std::shared_ptr<const void>> m_retired;
    // What names() found, until a file changes.
    mutable std::shared_ptr<const QStringList> m_names;
    QThreadPool m_pool;

    void schedule(const QString& path);
    // Hands the pass's next slice to the worker, or ends the pass when the text changed.
    void takeSlice(std::shared_ptr<Pass> pass);
    // On the worker: the file's result, with those of the files its includes reach that the
    // index does not hold yet.
    QList<Read> readReached(const Job& job, quint64 epoch, FileState state, QList<Symbol> symbols);
    // From the worker: hands the reads to finish() on this object's thread.
    void deliver(const Job& job, quint64 epoch, QList<Read> reads);
    void scheduleEverything();
    void finish(const QString& path, quint64 epoch, QList<Read> reads);
    void apply(const QString& path, FileResult result);
    void drop(const QString& path);
    void retire(std::shared_ptr<const void> result);
    void releaseRetired();
    // Drops the entries no longer reached from the files and the open texts through includes.
    void prune();
    // Whether the result leaves out an include the file's entry has now.
    bool losesAnInclude(const QString& path, const FileResult& result) const;
    // Whether each of the files is reached from the files or the open texts through the
    // includes of these files alone.
    bool reachedThroughThemselves(const QSet<QString>& files) const;
    // The files reached from these through includes, going only through the files of within
    // when it is given.
    QSet<QString> reachedFrom(QStringList pending, const QSet<QString>* within) const;
};

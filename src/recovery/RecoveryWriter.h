#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "recovery/RecoveryState.h"

class QFile;

// Keeps the recovery file of one document with unsaved changes. The interface thread only
// queues what changed; a thread of the writer's own writes it out at most the delay after the
// first change it has not written, makes it durable, and appends changes to the file rather
// than writing the text again, until the changes outweigh the text and the file is written
// anew. The file is checked to lie in a private folder before every write; when it does not,
// or a write fails (a full disk), failed() tells once and the writer goes on trying with each
// later change.
class RecoveryWriter : public QObject {
    Q_OBJECT
public:
    // Where the text of the first whole file comes from when the interface thread does not
    // hand it over: a copy of a large text there would hold up the key that began the changes.
    struct TextSource {
        // On the writer's thread: the text as it stood when the writer was made, or nothing
        // when it cannot be had that way any more.
        std::function<std::optional<QByteArray>()> readStart;
        // On the interface thread, once readStart had nothing: the document as it stands now,
        // every change noted so far in it, or nothing when the document is gone.
        std::function<std::optional<RecoveryState>()> takeNow;
    };

    // start is the document as it stands now; its text is shared, not copied.
    RecoveryWriter(const QString& path, const RecoveryState& start,
                   std::chrono::milliseconds delay);
    // The document stood as header says with the text source.readStart gives; the changes
    // noted from now on apply to that text.
    RecoveryWriter(const QString& path, const RecoveryHeader& header, TextSource source,
                   std::chrono::milliseconds delay);
    // Writes what is still to be written, then ends the thread. The file stays unless
    // remove() was asked for.
    ~RecoveryWriter() override;
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    const QString& path() const { return m_path; }

    // For the interface thread: cheap, never waits for the disk.
    void noteChange(RecoveryChange change);
    // The document's name, encoding or base file changed (a save under another name, say):
    // the file is written anew with the header.
    void noteHeader(const RecoveryHeader& header);
    void setDelay(std::chrono::milliseconds delay);
    // The document was saved, reverted or closed without saving: the file goes, and nothing
    // is written any more.
    void remove();
    // Waits until everything noted so far is on disk, or failed to be. False on a failure.
    // Takes the text from the text source's takeNow when the writer asks for it meanwhile.
    bool flush();

signals:
    // Sent from the writer's thread.
    void failed(const QString& reason);

private:
    struct Batch {
        std::vector<RecoveryChange> changes;
        bool headerChanged = false;
        RecoveryHeader header;
    };
    void begin();
    void run();
    bool readStartText();
    // Under m_mutex: the text must come from the interface thread.
    void askForText();
    // On the interface thread: hands over the text the writer asked for.
    void handOverText();
    bool write(Batch& batch);
    bool writeWhole();
    bool append(const std::vector<RecoveryChange>& changes);
    bool compactionDue() const;
    void removeFile();
    void fail(const QString& reason);

    const QString m_path;
    const TextSource m_source;
    std::thread m_thread;

    // Shared with the interface thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Batch m_pending;
    std::chrono::steady_clock::time_point m_firstPending;
    std::chrono::milliseconds m_delay;
    quint64 m_noted = 0;
    quint64 m_written = 0;
    int m_flushers = 0;
    bool m_lastWriteFailed = false;
    bool m_removeAsked = false;
    bool m_removeDone = false;
    bool m_stopAsked = false;
    bool m_textAsked = false;
    // What the interface thread handed over when asked; nothing came when the text was lost.
    std::optional<RecoveryState> m_handedOver;
    bool m_textLost = false;

    // The writer's thread alone.
    RecoveryState m_state;
    bool m_haveText = false;
    std::unique_ptr<QFile> m_file; // open for appending to a whole file
    qint64 m_journalBytes = 0;
    qint64 m_records = 0;
    bool m_removed = false;
    bool m_told = false;
};

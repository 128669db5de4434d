/*
 * Queues changes on the interface thread and writes them to the recovery file on a thread of its
 * own. The note calls add to m_pending under m_mutex and raise m_noted; run takes the whole batch,
 * lets go of the lock, applies it to its own copy of the document in m_state and either appends
 * records or writes a new whole file. Setting m_written to the number taken tells flush how far
 * the disk has come. When the starting text cannot be read on the writer's thread, run asks the
 * interface thread for the current document and waits until handOverText delivers it.
 */
#include "recovery/RecoveryWriter.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "platform/Platform.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryJournal.h"

namespace {

// The file is written anew once the changes take more room than the text and this.
constexpr qint64 kJournalSlackBytes = 64 * 1024;
// ... or once rebuilding the text would move more bytes than this, replaying every change.
constexpr qint64 kReplayBytes = qint64(1) << 31;

// Typing and erasing what was just typed make one change, not one per key.
bool merge(RecoveryChange& last, const RecoveryChange& next) {
    // The end of the last insertion, in the text as it stands after that change. With "abc"
    // inserted at 10 it is 13: typing "d" at 13 makes "abcd".
    const qint64 end = last.position + last.inserted.size();
    if (next.removed == 0 && next.inserted.isEmpty()) {
        last.caret = next.caret;
        return true;
    }
    if (next.removed == 0 && next.position == end) {
        last.inserted += next.inserted;
        last.caret = next.caret;
        return true;
    }
    // Erasing backwards from that end. Taking 1 byte at 12 from "abc" at 10 leaves "ab".
    if (next.inserted.isEmpty() && next.position + next.removed == end) {
        if (next.removed <= last.inserted.size()) {
            last.inserted.chop(next.removed);
        } else {
            // Erasing reaches past what was inserted into older text. With "ab" at 10, removing 3
            // bytes at 9 takes both and one older byte, leaving a change that removes 1 byte at 9
            // and inserts nothing.
            last.removed += next.removed - last.inserted.size();
            last.position = next.position;
            last.inserted.clear();
        }
        last.caret = next.caret;
        return true;
    }
    return false;
}

// Compares with what is left after position instead of adding, which could overflow. In a text of
// 10 bytes, removing 2 at 8 fits and removing 3 does not.
bool fits(const RecoveryChange& change, qint64 size) {
    return change.position >= 0 && change.removed >= 0 && change.position <= size &&
           change.removed <= size - change.position;
}

// Makes the change to the text. Room for a longer text is made ahead, by a reallocation that
// moves no bytes: grown by the change itself, a text without room is copied whole, and for a
// moment held twice.
void apply(const RecoveryChange& change, QByteArray& text) {
    // The spare part, 1/64 of the size and 4096 bytes, keeps a run of small insertions from
    // reallocating each time.
    const qint64 size = text.size() - change.removed + change.inserted.size();
    if (size > text.capacity())
        text.reserve(size + size / 64 + 4096);
    text.replace(change.position, change.removed, change.inserted);
}

} // namespace

RecoveryWriter::RecoveryWriter(const QString& path, const RecoveryState& start,
                               std::chrono::milliseconds delay)
    : m_path(path), m_delay(delay), m_state(start), m_haveText(true) {
    begin();
}

RecoveryWriter::RecoveryWriter(const QString& path, const RecoveryHeader& header, TextSource source,
                               std::chrono::milliseconds delay)
    : m_path(path), m_source(std::move(source)), m_delay(delay) {
    m_state.header = header;
    begin();
}

// Runs from the constructors' bodies, when all members exist, the mutex included; until the thread
// starts no lock is needed. Starting m_noted at 1 against 0 written makes the file come into being
// after the delay even if no change follows.
void RecoveryWriter::begin() {
    m_pending.header = m_state.header;
    // The first write makes the whole file.
    m_pending.headerChanged = true;
    m_firstPending = std::chrono::steady_clock::now();
    m_noted = 1;
    m_thread = std::thread([this] { run(); });
}

// A stop cuts the delay short, so run writes what is pending at once. The join must end before the
// members go, as the thread uses them.
RecoveryWriter::~RecoveryWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopAsked = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void RecoveryWriter::noteChange(RecoveryChange change) {
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_removeAsked)
            return;
        // Equal counters mean that nothing waits, so the delay starts here. During a write they
        // differ: the older time stays, and the change is written as soon as that write ends,
        // without a wake-up.
        wasEmpty = m_noted == m_written;
        if (wasEmpty)
            m_firstPending = std::chrono::steady_clock::now();
        if (m_pending.changes.empty() || !merge(m_pending.changes.back(), change))
            m_pending.changes.push_back(std::move(change));
        ++m_noted;
    }
    if (wasEmpty)
        m_wake.notify_one();
}

void RecoveryWriter::noteHeader(const RecoveryHeader& header) {
    {
        std::lock_guard lock(m_mutex);
        if (m_removeAsked)
            return;
        if (m_noted == m_written)
            m_firstPending = std::chrono::steady_clock::now();
        m_pending.header = header;
        m_pending.headerChanged = true;
        ++m_noted;
    }
    m_wake.notify_one();
}

void RecoveryWriter::setDelay(std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(m_mutex);
        m_delay = delay;
    }
    m_wake.notify_one();
}

// Returns before the file is gone; a flush afterwards waits for that too.
void RecoveryWriter::remove() {
    {
        std::lock_guard lock(m_mutex);
        m_removeAsked = true;
    }
    m_wake.notify_one();
}

// Call it on the interface thread, since it may run takeNow. It waits for what was noted on entry,
// not for later changes, and m_flushers makes run skip the delay meanwhile.
bool RecoveryWriter::flush() {
    std::unique_lock lock(m_mutex);
    const quint64 target = m_noted;
    ++m_flushers;
    m_wake.notify_one();
    // The writer may ask this thread for the text while it is waited for.
    const auto textWanted = [this] { return m_textAsked && !m_removeAsked; };
    const auto done = [&] { return m_written >= target && m_removeAsked == m_removeDone; };
    for (;;) {
        m_done.wait(lock, [&] { return textWanted() || done(); });
        if (!textWanted())
            break;
        // handOverText takes the lock itself.
        lock.unlock();
        handOverText();
        lock.lock();
    }
    --m_flushers;
    return !m_lastWriteFailed;
}

// Each pass looks at the shared state afresh, so a needless wake-up does no harm. The order of the
// tests is their rank: removal, then a text being waited for, then nothing to do, then the delay,
// then writing.
void RecoveryWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_removeAsked) {
            m_pending = {};
            // Withdraws a request for the text, so that neither flush nor the queued call answers
            // it.
            m_textAsked = false;
            m_handedOver.reset();
            lock.unlock();
            removeFile();
            lock.lock();
            m_written = m_noted;
            m_removeDone = true;
            m_done.notify_all();
            if (m_stopAsked)
                return;
            // Only the stop matters now; the pass after it finds the file already removed and
            // returns.
            m_wake.wait(lock, [this] { return m_stopAsked; });
            continue;
        }
        if (m_textAsked) {
            // Ending, the writer has no one left to hand the text over: nothing can be written.
            if (m_stopAsked) {
                m_written = m_noted;
                m_lastWriteFailed = true;
                m_done.notify_all();
                return;
            }
            m_wake.wait(lock);
            continue;
        }
        if (m_noted == m_written) {
            if (m_stopAsked)
                return;
            m_wake.wait(lock);
            continue;
        }
        // Counted from the first change, not the last: with a delay of 5 s, changes at 0 s and 4 s
        // are both written at 5 s, so steady typing cannot put the write off.
        const auto due = m_firstPending + m_delay;
        if (!m_stopAsked && m_flushers == 0 && std::chrono::steady_clock::now() < due) {
            m_wake.wait_until(lock, due);
            continue;
        }
        Batch batch = std::move(m_pending);
        // Moving copies the headerChanged flag and leaves it set; without the reset, the next
        // batch would write the whole file again.
        m_pending = {};
        std::optional<RecoveryState> handedOver = std::exchange(m_handedOver, std::nullopt);
        const bool lost = m_textLost;
        // Changes noted while the disk is busy get higher numbers and stay pending.
        const quint64 noted = m_noted;
        lock.unlock();
        if (handedOver) {
            m_state = std::move(*handedOver);
            m_haveText = true;
        }
        if (!m_haveText && !lost && !readStartText()) {
            lock.lock();
            // What the batch held is in the text the interface thread hands over.
            askForText();
            continue;
        }
        // Once the text is lost, later batches count as done but failed, so flush returns false
        // instead of waiting forever.
        const bool written = !lost && write(batch);
        lock.lock();
        m_lastWriteFailed = !written;
        m_written = noted;
        m_done.notify_all();
    }
}

bool RecoveryWriter::readStartText() {
    if (!m_source.readStart)
        return false;
    std::optional<QByteArray> text = m_source.readStart();
    if (!text)
        return false;
    m_state.text = std::move(*text);
    m_haveText = true;
    return true;
}

void RecoveryWriter::askForText() {
    m_textAsked = true;
    m_done.notify_all();
    // Reaches the interface thread through its event loop. A flush blocks that loop, which is why
    // m_done is notified as well; whichever comes second finds m_textAsked cleared.
    QMetaObject::invokeMethod(
        this, [this] { handOverText(); }, Qt::QueuedConnection);
}

void RecoveryWriter::handOverText() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_textAsked || m_removeAsked)
            return;
    }
    // Unlocked: taking the text may note a change, which is then in it.
    std::optional<RecoveryState> now =
        m_source.takeNow ? m_source.takeNow() : std::optional<RecoveryState>();
    {
        std::lock_guard lock(m_mutex);
        // Asked again, because the lock was free while the text was taken.
        if (!m_textAsked || m_removeAsked)
            return;
        m_textAsked = false;
        // Everything noted until now is in the text.
        m_pending = {};
        if (now) {
            m_pending.header = now->header;
            m_pending.headerChanged = true;
            m_handedOver = std::move(now);
        } else {
            m_textLost = true;
        }
        ++m_noted;
    }
    m_wake.notify_one();
}

bool RecoveryWriter::write(Batch& batch) {
    for (const RecoveryChange& change : batch.changes) {
        // Measured against the text with the earlier changes of the batch already made.
        if (!fits(change, m_state.text.size())) {
            fail(QString("a change at %1 lies outside the text").arg(change.position));
            return false;
        }
        if (change.removed > 0 || !change.inserted.isEmpty())
            apply(change, m_state.text);
        m_state.header.caret = change.caret;
    }
    if (batch.headerChanged) {
        const qint64 caret = m_state.header.caret;
        m_state.header = batch.header;
        // The header brings a caret of its own, which counts only when the batch has no change to
        // tell a later one.
        if (!batch.changes.empty())
            m_state.header.caret = caret;
    }
    QString refusal;
    if (!RecoveryFolder(QFileInfo(m_path).absolutePath()).check(&refusal)) {
        fail(refusal);
        // Written whole once the folder is private again.
        m_file.reset();
        return false;
    }
    if (!m_file || batch.headerChanged || compactionDue())
        return writeWhole();
    return append(batch.changes);
}

bool RecoveryWriter::compactionDue() const {
    // A text of 100 KiB is written anew once its records pass 164 KiB. By the second test, a text
    // of 1 MiB is after more than 2048 records, however small; an empty text counts as 1 byte so
    // that its records still add up.
    return m_journalBytes > m_state.text.size() + kJournalSlackBytes ||
           m_records * std::max<qint64>(m_state.text.size(), 1) > kReplayBytes;
}

bool RecoveryWriter::writeWhole() {
    // Without m_file the next write is a whole one, so a failure below is made good from m_state,
    // which already holds the changes. On Windows an open file would also block the rename.
    m_file.reset();
    const QString error = RecoveryJournal::writeSnapshot(m_path, m_state);
    if (!error.isEmpty()) {
        fail(error);
        return false;
    }
    // Opened after the rename, as a handle from before would still append to the replaced file.
    auto file = std::make_unique<QFile>(m_path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        fail(file->errorString());
        return false;
    }
    m_file = std::move(file);
    m_journalBytes = 0;
    m_records = 0;
    return true;
}

bool RecoveryWriter::append(const std::vector<RecoveryChange>& changes) {
    // The batch goes out in one write and one sync, however many records it has.
    QByteArray bytes;
    for (const RecoveryChange& change : changes)
        bytes += RecoveryJournal::recordBytes(change);
    if (bytes.isEmpty())
        return true;
    QString error;
    if (m_file->write(bytes) != bytes.size() || !m_file->flush())
        error = m_file->errorString();
    else
        error = Platform::syncToDisk(*m_file);
    if (!error.isEmpty()) {
        // What was appended in part is a torn tail: the file is written whole next time.
        m_file.reset();
        fail(error);
        return false;
    }
    m_journalBytes += bytes.size();
    m_records += static_cast<qint64>(changes.size());
    return true;
}

// Called a second time when the thread ends after a removal, hence the flag. The path must end in
// kSuffix, whose length is cut off unchecked to find the file of an unfinished whole write.
void RecoveryWriter::removeFile() {
    if (m_removed)
        return;
    m_removed = true;
    m_file.reset();
    QFile::remove(m_path);
    QString written = m_path;
    written.chop(RecoveryJournal::kSuffix.size());
    QFile::remove(written + RecoveryJournal::kNewSuffix);
}

// Runs without m_mutex held. The flag is never cleared, so later failures show only in what flush
// returns.
void RecoveryWriter::fail(const QString& reason) {
    if (m_told)
        return;
    m_told = true;
    emit failed(reason);
}

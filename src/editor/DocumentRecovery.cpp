#include "editor/DocumentRecovery.h"

#include <QMainWindow>
#include <QStatusBar>
#include <algorithm>

#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DiskWatch.h"
#include "editor/TextFile.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"
#include "recovery/RecoveryFolder.h"

namespace {

// Only the notices before a change: they carry its bytes and positions without the control
// having to count characters after every key, as the notices after a change would make it.
constexpr long kChangeNotices =
    QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

qint64 caretOf(const CKeltoView& view) {
    return view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

qint64 msOf(const QDateTime& time) {
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

} // namespace

DocumentRecovery::DocumentRecovery(const DiskWatch& diskWatch, QObject* parent)
    : QObject(parent), m_diskWatch(diskWatch),
      m_delay(std::max(0, ProfileKeys::recoverydelay.read())) {}

DocumentRecovery::~DocumentRecovery() = default;

bool DocumentRecovery::startSession(const QString& folderPath, QString* refusal) {
    auto folder = std::make_unique<RecoveryFolder>(folderPath);
    if (!folder->startSession(refusal))
        return false;
    m_folder = std::move(folder);
    return true;
}

void DocumentRecovery::setDelay(std::chrono::milliseconds delay) {
    m_delay = delay;
    for (auto& [document, kept] : m_kept)
        kept.writer->setDelay(delay);
}

void DocumentRecovery::watch(CKeltoDoc& document) {
    CKeltoView* view = document.view();
    view->askForChangeNotices(kChangeNotices);
    connect(view, &CKeltoView::modificationChanged, this,
            [this, &document](bool modified) { modificationChanged(document, modified); });
    connect(view, &QsciScintillaBase::SCN_MODIFIED, this,
            [this, &document](int position, int type, const char*, int length) {
                changing(document, position, type, length);
            });
    connect(view, &QsciScintillaBase::SCN_UPDATEUI, this,
            [this, &document] { caretMoved(document); });
    connect(&document, &QObject::destroyed, this, [this, key = &document] {
        m_kept.erase(key);
        m_sinceSaved.erase(key);
    });
    if (document.IsModified())
        modificationChanged(document, true);
}

RecoveryHeader DocumentRecovery::headerOf(const CKeltoDoc& document) const {
    RecoveryHeader header;
    header.name = document.name();
    header.untitled = document.GetPathName().isEmpty();
    const CKeltoView& view = *document.view();
    header.encoding = !view.isUtf8()           ? RecoveryHeader::Encoding::Local8Bit
                      : document.hasUtf8Mark() ? RecoveryHeader::Encoding::Utf8WithMark
                                               : RecoveryHeader::Encoding::Utf8;
    header.caret = caretOf(view);
    if (!header.untitled) {
        const DiskWatch::Stamp base = m_diskWatch.readStamp(document);
        header.baseExists = base.exists;
        header.baseSize = base.size;
        header.baseModifiedMs = msOf(base.modified);
        header.baseChangedMs = msOf(base.changed);
    }
    return header;
}

void DocumentRecovery::modificationChanged(CKeltoDoc& document, bool modified) {
    if (!modified) {
        m_sinceSaved.erase(&document);
        discard(document);
        return;
    }
    if (!m_folder || m_kept.count(&document) || !document.view())
        return;
    SinceSaved since;
    if (const auto found = m_sinceSaved.find(&document); found != m_sinceSaved.end()) {
        since = found->second;
        m_sinceSaved.erase(found);
    }
    // The document has just left its saved state: the change that made it so is already in
    // the text, and every later one is noted before it is made.
    Kept kept;
    kept.header = headerOf(document);
    std::optional<RecoveryWriter::TextSource> source = savedTextSource(document, since);
    const bool fromFile = source.has_value();
    if (fromFile) {
        kept.writer = std::make_unique<RecoveryWriter>(m_folder->newFilePath(), kept.header,
                                                       std::move(*source), m_delay);
    } else {
        RecoveryState start;
        start.header = kept.header;
        start.text = document.view()->content();
        kept.writer = std::make_unique<RecoveryWriter>(m_folder->newFilePath(), start, m_delay);
    }
    connect(kept.writer.get(), &RecoveryWriter::failed, this, &DocumentRecovery::writerFailed,
            Qt::QueuedConnection);
    Kept& added = m_kept.emplace(&document, std::move(kept)).first->second;
    // Read from the file, the text is the saved one: the change that left it follows.
    if (fromFile && since.notices == 1)
        noteNotice(document, added, since.position, since.type, since.length);
}

std::optional<RecoveryWriter::TextSource>
DocumentRecovery::savedTextSource(const CKeltoDoc& document, const SinceSaved& since) {
    const QString path = document.GetPathName();
    // More than one change since the saved state (an undo of several steps) cannot be told
    // apart from the text after them without reading it.
    if (path.isEmpty() || !document.textMatchesFile() || since.notices > 1)
        return std::nullopt;
    const DiskWatch::Stamp base = m_diskWatch.readStamp(document);
    if (!base.exists || DiskWatch::stampOf(path) != base)
        return std::nullopt;
    qint64 length = document.view()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (since.notices == 1)
        length +=
            since.type & QsciScintillaBase::SC_MOD_BEFOREINSERT ? -since.length : since.length;
    RecoveryWriter::TextSource source;
    // The file is the saved text only while it is the file that text was read from or saved
    // to, before the read and after it; read as the view was, its UTF-8 mark left out.
    source.readStart = [path, base, mark = document.hasUtf8Mark(),
                        length]() -> std::optional<QByteArray> {
        if (DiskWatch::stampOf(path) != base)
            return std::nullopt;
        TextFile::ReadResult file = TextFile::readText(path);
        if (!file.error.isEmpty() || file.utf8Mark != mark || file.bytes.size() != length ||
            DiskWatch::stampOf(path) != base)
            return std::nullopt;
        return std::move(file.bytes);
    };
    source.takeNow = [this, key = &document] { return currentState(*key); };
    return source;
}

std::optional<RecoveryState> DocumentRecovery::currentState(const CKeltoDoc& document) {
    const auto kept = m_kept.find(&document);
    if (kept == m_kept.end() || !document.view())
        return std::nullopt;
    // An insertion not yet noted is in the text taken now.
    noteInserted(document, kept->second);
    RecoveryState now;
    now.header = headerOf(document);
    now.text = document.view()->content();
    kept->second.header = now.header;
    return now;
}

void DocumentRecovery::changing(const CKeltoDoc& document, int position, int type, int length) {
    if (!(type & kChangeNotices))
        return;
    const auto kept = m_kept.find(&document);
    if (kept == m_kept.end()) {
        SinceSaved& since = m_sinceSaved[&document];
        since = {since.notices + 1, position, type, length};
        return;
    }
    noteNotice(document, kept->second, position, type, length);
}

void DocumentRecovery::noteNotice(const CKeltoDoc& document, Kept& kept, int position, int type,
                                  int length) {
    noteInserted(document, kept);
    if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) {
        // The control hands over no bytes before an insertion: they are read from the text
        // once they are in, before anything else can change it.
        kept.insertAt = position;
        kept.insertLength = length;
        QMetaObject::invokeMethod(
            this,
            [this, key = &document] {
                const auto pending = m_kept.find(key);
                if (pending != m_kept.end())
                    noteInserted(*key, pending->second);
            },
            Qt::QueuedConnection);
        return;
    }
    RecoveryChange change;
    change.position = position;
    change.removed = length;
    // Where the caret stands once the bytes are gone: the control moves it after this notice,
    // and a caret beyond the end of the text would make the file unreadable.
    const qint64 caret = caretOf(*document.view());
    change.caret = caret > position + length ? caret - length : std::min<qint64>(caret, position);
    kept.writer->noteChange(std::move(change));
}

void DocumentRecovery::noteInserted(const CKeltoDoc& document, Kept& kept) {
    if (kept.insertAt < 0)
        return;
    RecoveryChange change;
    change.position = kept.insertAt;
    change.inserted = document.view()->bytesBetween(
        static_cast<long>(kept.insertAt), static_cast<long>(kept.insertAt + kept.insertLength));
    change.caret = caretOf(*document.view());
    kept.insertAt = -1;
    kept.writer->noteChange(std::move(change));
}

void DocumentRecovery::caretMoved(const CKeltoDoc& document) {
    const auto kept = m_kept.find(&document);
    if (kept == m_kept.end())
        return;
    noteInserted(document, kept->second);
    // A text that turned from UTF-8 to 8-bit is written in another encoding.
    RecoveryHeader header = headerOf(document);
    const qint64 caret = header.caret;
    header.caret = kept->second.header.caret;
    if (header != kept->second.header) {
        kept->second.header = header;
        kept->second.writer->noteHeader(header);
    }
    if (caret != kept->second.header.caret) {
        kept->second.header.caret = caret;
        RecoveryChange move;
        move.caret = caret;
        kept->second.writer->noteChange(std::move(move));
    }
}

void DocumentRecovery::discard(const CKeltoDoc& document) {
    const auto kept = m_kept.find(&document);
    if (kept == m_kept.end())
        return;
    kept->second.writer->remove();
    m_kept.erase(kept);
}

QString DocumentRecovery::keep(const CKeltoDoc& document) {
    const auto kept = m_kept.find(&document);
    if (kept == m_kept.end())
        return {};
    noteInserted(document, kept->second);
    const QString path = kept->second.writer->path();
    // Written here, where the writer can still be handed the text; ending, it leaves the file.
    kept->second.writer->flush();
    m_kept.erase(kept);
    return path;
}

QString DocumentRecovery::filePath(const CKeltoDoc& document) const {
    const auto kept = m_kept.find(&document);
    return kept == m_kept.end() ? QString() : kept->second.writer->path();
}

bool DocumentRecovery::flush() {
    bool written = true;
    for (auto& [document, kept] : m_kept) {
        noteInserted(*document, kept);
        written = kept.writer->flush() && written;
    }
    return written;
}

QString DocumentRecovery::failureMessage(const QString& reason) {
    return QString("Unsaved changes cannot be kept for recovery after a crash:\n%1\n"
                   "Save your documents to keep them.")
        .arg(reason);
}

void DocumentRecovery::writerFailed(const QString& reason) {
    for (const auto& [document, kept] : m_kept)
        if (document->view())
            if (auto* window = qobject_cast<QMainWindow*>(document->view()->window())) {
                window->statusBar()->showMessage(
                    QString("Unsaved changes are not being kept for recovery: %1").arg(reason));
                break;
            }
    if (m_toldFailure)
        return;
    m_toldFailure = true;
    UserDialogs::message(failureMessage(reason), UserDialogs::Icon::Warning);
}

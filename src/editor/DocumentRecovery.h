#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>

#include "recovery/RecoveryState.h"
#include "recovery/RecoveryWriter.h"

class CKeltoDoc;
class CKeltoView;
class DiskWatch;
class RecoveryFolder;

// Keeps a recovery file for each document while it has unsaved changes, so that a copy that
// ends without saving leaves them for the next start. A file is begun when the document
// leaves its saved state, holds every later change of the text and the caret, and goes when
// the document is saved, reverted or closed without saving. Nothing is kept until the session
// is started. While the document's file is still the one its saved text is, the file's first
// text is read from there by the writer, not copied from the view as the first key goes in.
class DocumentRecovery : public QObject {
    Q_OBJECT
public:
    explicit DocumentRecovery(const DiskWatch& diskWatch, QObject* parent = nullptr);
    ~DocumentRecovery() override;

    // Starts this copy's session in the folder; false, with the reason, when it cannot be.
    bool startSession(const QString& folderPath, QString* refusal);
    // The folder of the started session, or nullptr.
    RecoveryFolder* folder() const { return m_folder.get(); }
    // How long a change may wait before it is in its document's recovery file.
    std::chrono::milliseconds delay() const { return m_delay; }
    void setDelay(std::chrono::milliseconds delay);

    // Follows the view's changes from now on.
    void watch(CKeltoDoc& document);
    // The document's unsaved changes are gone (saved, reverted, closed without saving): so is
    // its file.
    void discard(const CKeltoDoc& document);
    // The document closes with its unsaved changes left for the next start: its file is
    // written to the end and stays. Returns its path, "" when it had none.
    QString keep(const CKeltoDoc& document);
    // The path of the document's recovery file, "" while it has none.
    QString filePath(const CKeltoDoc& document) const;
    // Waits until every change noted so far is on disk.
    bool flush();

    // The one message a run gives when its recovery files cannot be written.
    static QString failureMessage(const QString& reason);

private:
    void modificationChanged(CKeltoDoc& document, bool modified);
    void changing(const CKeltoDoc& document, int position, int type, int length);
    void caretMoved(const CKeltoDoc& document);
    struct Kept;
    // A change notice, for the document's file.
    void noteNotice(const CKeltoDoc& document, Kept& kept, int position, int type, int length);
    // Notes the insertion last announced, now that its bytes are in the text.
    void noteInserted(const CKeltoDoc& document, Kept& kept);
    void writerFailed(const QString& reason);
    RecoveryHeader headerOf(const CKeltoDoc& document) const;
    // The change notices a document had since it was last at its save point, while it has no
    // file: the text then is the saved one changed by them.
    struct SinceSaved {
        int notices = 0;
        int position = 0;
        int type = 0;
        int length = 0;
    };
    // Where the writer reads the saved text, when the document's file is that text.
    std::optional<RecoveryWriter::TextSource> savedTextSource(const CKeltoDoc& document,
                                                              const SinceSaved& since);
    // The document as it stands, for a writer whose saved text could not be read.
    std::optional<RecoveryState> currentState(const CKeltoDoc& document);

    struct Kept {
        std::unique_ptr<RecoveryWriter> writer;
        RecoveryHeader header;
        // An insertion announced and not yet noted: the notice before it has no bytes.
        qint64 insertAt = -1;
        qint64 insertLength = 0;
    };
    const DiskWatch& m_diskWatch;
    std::unique_ptr<RecoveryFolder> m_folder;
    std::chrono::milliseconds m_delay;
    std::unordered_map<const CKeltoDoc*, Kept> m_kept;
    std::unordered_map<const CKeltoDoc*, SinceSaved> m_sinceSaved;
    bool m_toldFailure = false;
};

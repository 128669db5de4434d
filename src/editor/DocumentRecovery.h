#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <unordered_map>

#include "recovery/RecoveryState.h"

class CKeltoDoc;
class CKeltoView;
class DiskWatch;
class RecoveryFolder;
class RecoveryWriter;

// Keeps a recovery file for each document while it has unsaved changes, so that a copy that
// ends without saving leaves them for the next start. A file is begun when the document
// leaves its saved state, holds every later change of the text and the caret, and goes when
// the document is saved, reverted or closed without saving. Nothing is kept until the session
// is started.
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
    // Notes the insertion last announced, now that its bytes are in the text.
    void noteInserted(const CKeltoDoc& document, Kept& kept);
    void writerFailed(const QString& reason);
    RecoveryHeader headerOf(const CKeltoDoc& document) const;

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
    bool m_toldFailure = false;
};

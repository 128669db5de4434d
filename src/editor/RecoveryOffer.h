#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

#include "recovery/RecoverySession.h"

class CKeltoDoc;
class DocumentManager;
class QTreeWidget;

// "Recover unsaved changes": the recovery files a copy left when it ended without saving,
// each with its document's name, when it was last written and its size. The user recovers,
// discards or keeps for later the selected files or all of them; the dialog closes when no
// file is left to decide on, and Close keeps the rest for later.
class RecoveryOffer : public QDialog {
    Q_OBJECT
public:
    RecoveryOffer(const QStringList& files, DocumentManager& documents, QWidget* parent = nullptr);

    // Restores the windows a hot exit left, then offers what else the documents' recovery
    // folder holds from ended copies, if anything. Returns the session restored.
    static std::optional<RecoverySession> run(DocumentManager& documents);
    // Opens the recovery file's text as a modified document (beside its file, as a new
    // untitled one, when the file changed on disk since) and removes the file; refuses a file
    // it cannot read with a message. The recovered document, or nullptr.
    static CKeltoDoc* recover(const QString& file, DocumentManager& documents);

    // Told when a file changed on disk after its unsaved changes were kept.
    static QString changedSinceMessage(const QString& path);

private:
    enum class Action { Recover, Discard, Later };
    void act(Action action, bool all);

    DocumentManager& m_documents;
    QTreeWidget* m_list;
};

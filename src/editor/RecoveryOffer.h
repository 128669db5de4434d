#pragma once

#include <QDialog>
#include <QStringList>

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

    // Offers what the documents' recovery folder holds from ended copies, if anything.
    static void run(DocumentManager& documents);

    // Told when a file changed on disk after its unsaved changes were kept.
    static QString changedSinceMessage(const QString& path);

private:
    enum class Action { Recover, Discard, Later };
    void act(Action action, bool all);
    void recover(const QString& file);

    DocumentManager& m_documents;
    QTreeWidget* m_list;
};

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

class CKeltoDoc;
class CommandRouter;
class DocumentManager;
class SymbolIndex;
struct WorkspaceState;

// Keeps the symbol index in step with what the user has: the open documents' current text,
// the workspace's files, and the include folder and source kind of the Make Settings. A change
// of a document's text only marks it; its text goes to the index once typing pauses, so the
// keys themselves cost no more than that mark. The index reads the text from the document a
// slice at a time, never as one copy of the whole.
class SymbolFeeder : public QObject {
    Q_OBJECT
public:
    // How long typing must pause before the changed documents are read again.
    static constexpr int kPauseMs = 300;

    SymbolFeeder(SymbolIndex& index, DocumentManager& documents, const WorkspaceState& workspace,
                 CommandRouter& router, QObject* parent = nullptr);

    // Hands the index what changed since it was last told: documents opened, closed or saved
    // under another name, the workspace's files and the Make Settings.
    void refresh();
    // Sends the marked documents' text now rather than after the pause.
    void flush();

private:
    void followDocuments();
    void applyWorkspace();
    void applyMakeSettings();

    SymbolIndex& m_index;
    DocumentManager& m_documents;
    const WorkspaceState& m_workspace;
    class DocumentText;
    // What the index was given of an open document.
    struct Fed {
        // The path its text stands for; empty for an untitled document.
        QString path;
        std::shared_ptr<DocumentText> text;
    };
    QHash<CKeltoDoc*, Fed> m_fed;
    QSet<CKeltoDoc*> m_dirty;
    QTimer m_pause;
    QStringList m_workspaceFiles;
    QString m_includeFolder;
    int m_dialect = -1;
};

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class CKeltoDoc;
class CommandRouter;
class DocumentManager;
class SymbolIndex;
struct WorkspaceState;

// Keeps the symbol index in step with what the user has: the open documents' current text,
// the workspace's files, and the include folder and source kind of the Make Settings. A change
// of a document's text only marks it; its text goes to the index once typing pauses, so the
// keys themselves cost no more than that mark.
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
    // Each open document with the path its text was given to the index under.
    QHash<CKeltoDoc*, QString> m_fed;
    QSet<CKeltoDoc*> m_dirty;
    QTimer m_pause;
    QStringList m_workspaceFiles;
    QString m_includeFolder;
    int m_dialect = -1;
};

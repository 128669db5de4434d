#pragma once

#include <functional>

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

class CMainFrame;
class CommandRouter;
class DocumentManager;
class QTreeWidget;
class QTreeWidgetItem;
struct InternalErrorState;

// The Tree toolbar's list of every open document, under the headings "Source File(s)",
// "Include File(s)" and "Misc File(s)". The document layer tells it which names come and go.
class WorkspaceTree : public QObject {
    Q_OBJECT
public:
    WorkspaceTree(CMainFrame& frame, InternalErrorState& internalErrors, DocumentManager& documents,
                  CommandRouter& router);

    // The text of an entry: the name part in lower case, then the unchanged key.
    static QString entryText(const QString& key);
    // The key inside an entry text (the path that ends it, separators in its name or folders
    // included), or a null string when the text has no separator.
    static QString pathPart(const QString& text);

    void InitTreeGroups();
    void AddOpenFileEntry(const QString& key);
    void RemoveOpenFileEntry(const QString& key);
    // Brings the selected entry's document to the front (reopening it when it has a path).
    void OpenSelectedEntry();

    QTreeWidgetItem* sourceGroup() const { return m_groups[0]; }
    QTreeWidgetItem* includeGroup() const { return m_groups[1]; }
    QTreeWidgetItem* miscGroup() const { return m_groups[2]; }
    // The entries in the order they were added.
    const QList<QTreeWidgetItem*>& openFileEntries() const { return m_openFileEntries; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* groupFor(const QString& key) const;
    QTreeWidgetItem* selectedItem() const;
    bool isHeading(const QTreeWidgetItem* item) const;
    void showPopup();
    // Runs an operation started by an event rather than a command; its internal error goes
    // to the error report like a command's.
    void reportingErrors(const std::function<void()>& operation);

    CMainFrame& m_frame;
    InternalErrorState& m_internalErrors;
    DocumentManager& m_documents;
    CommandRouter& m_router;
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_groups[3] = {};
    QIcon m_fileIcon;
    // Grows with the open documents; it is the only record of which items are entries.
    QList<QTreeWidgetItem*> m_openFileEntries;
};

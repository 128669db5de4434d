#include "mainframe/WorkspaceTree.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/MenuResources.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"
#include "platform/InternalError.h"

namespace {

constexpr const char* kSeparator = " -- (";

// Internal error codes of the tree.
enum TreeError : int {
    NoSelection = 0,
    UnreadableItem = 1,
    OpenWithoutSeparator = 2,
    RemoveWithoutSeparator = 4,
};

// Entries among their siblings in alphabetical order of their texts.
bool sortsBefore(const QString& a, const QString& b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

} // namespace

WorkspaceTree::WorkspaceTree(CMainFrame& frame, InternalErrorState& internalErrors,
                             DocumentManager& documents, CommandRouter& router)
    : QObject(&frame), m_frame(frame), m_internalErrors(internalErrors), m_documents(documents),
      m_router(router), m_tree(frame.tree()),
      // Looked up once: the style's lookup costs more than the rest of adding an entry.
      m_fileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {
    setObjectName("workspaceTree");
    InitTreeGroups();
    connect(&documents, &DocumentManager::openFileEntryAdded, this,
            &WorkspaceTree::AddOpenFileEntry);
    // An internal error of the removal is reported here, so that it never unwinds through
    // the document layer that announced the change.
    connect(&documents, &DocumentManager::openFileEntryRemoved, this,
            [this](const QString& key) { reportingErrors([&] { RemoveOpenFileEntry(key); }); });
    // The router runs the open so that an internal error reaches the error report.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [&router] { router.execute(Cmd::TreeOpen); });
    m_tree->viewport()->installEventFilter(this);
    m_tree->setContextMenuPolicy(Qt::PreventContextMenu);
}

QString WorkspaceTree::entryText(const QString& key) {
    // The name part is what follows the last folder separator.
    const qsizetype cut = std::max(key.lastIndexOf('\\'), key.lastIndexOf(QDir::separator()));
    const QString name = key.toLower().mid(cut + 1);
    return name + kSeparator + key + ")";
}

QString WorkspaceTree::pathPart(const QString& text) {
    // The path ends the entry, and a name or folder may hold the separator itself: the path
    // is the one that, with its own name in front, gives back the whole text.
    const qsizetype separatorLength = qsizetype(qstrlen(kSeparator));
    QString lastCandidate;
    for (qsizetype at = text.indexOf(kSeparator); at >= 0; at = text.indexOf(kSeparator, at + 1)) {
        QString path = text.mid(at + separatorLength);
        if (path.endsWith(')'))
            path.chop(1);
        if (entryText(path) == text)
            return path;
        lastCandidate = path;
    }
    // A text made otherwise: the path follows the last separator.
    return lastCandidate;
}

void WorkspaceTree::InitTreeGroups() {
    if (QComboBox* findBox = m_frame.findBox())
        findBox->clear();
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setDragEnabled(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setExpandsOnDoubleClick(true);
    const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const char* headings[] = {"Source File(s)", "Include File(s)", "Misc File(s)"};
    for (int i = 0; i < 3; ++i) {
        auto* heading = new QTreeWidgetItem(QStringList{headings[i]});
        heading->setIcon(0, folder);
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        m_tree->addTopLevelItem(heading);
        m_groups[i] = heading;
    }
}

QTreeWidgetItem* WorkspaceTree::groupFor(const QString& key) const {
    // The extension test is on the key as given, case included.
    if (key.endsWith(".asm"))
        return sourceGroup();
    if (key.endsWith(".inc"))
        return includeGroup();
    return miscGroup();
}

void WorkspaceTree::AddOpenFileEntry(const QString& key) {
    const QString text = entryText(key);
    QTreeWidgetItem* group = groupFor(key);
    int position = 0;
    while (position < group->childCount() && !sortsBefore(text, group->child(position)->text(0)))
        ++position;
    auto* entry = new QTreeWidgetItem(QStringList{text});
    entry->setIcon(0, m_fileIcon);
    group->insertChild(position, entry);
    m_openFileEntries.append(entry);
}

void WorkspaceTree::RemoveOpenFileEntry(const QString& key) {
    for (qsizetype i = 0; i < m_openFileEntries.size(); ++i) {
        const QString path = pathPart(m_openFileEntries[i]->text(0));
        if (path.isNull())
            RaiseInternalError(m_internalErrors, RemoveWithoutSeparator);
        if (path == key) {
            delete m_openFileEntries.takeAt(i);
            return;
        }
    }
}

QTreeWidgetItem* WorkspaceTree::selectedItem() const {
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool WorkspaceTree::isHeading(const QTreeWidgetItem* item) const {
    if (item->treeWidget() != m_tree)
        RaiseInternalError(m_internalErrors, UnreadableItem);
    return item->font(0).bold();
}

void WorkspaceTree::OpenSelectedEntry() {
    QTreeWidgetItem* item = selectedItem();
    if (!item)
        RaiseInternalError(m_internalErrors, NoSelection);
    if (isHeading(item))
        return;
    const QString path = pathPart(item->text(0));
    if (path.isNull())
        RaiseInternalError(m_internalErrors, OpenWithoutSeparator);

    QMdiSubWindow* activated = nullptr;
    if (QDir::isAbsolutePath(path)) {
        if (m_documents.OpenDocumentFile(path))
            activated = m_frame.mdiClient()->currentSubWindow();
    } else {
        // An untitled document: its window is found by its caption, from the active one on.
        QList<QMdiSubWindow*> windows =
            m_frame.mdiClient()->subWindowList(QMdiArea::ActivationHistoryOrder);
        std::reverse(windows.begin(), windows.end());
        for (QMdiSubWindow* window : windows) {
            if (window->windowTitle() == path) {
                m_frame.mdiClient()->setActiveSubWindow(window);
                activated = window;
                break;
            }
        }
    }
    // Only the window this brought to the front takes the path as its caption; when no
    // window matched, the active one keeps its own.
    if (activated)
        activated->setWindowTitle(path);
}

void WorkspaceTree::reportingErrors(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const CUserException&) {
        if (const CommandRouter::ExceptionHandler& report = m_router.exceptionHandler())
            report(std::current_exception(), 0);
    }
}

void WorkspaceTree::showPopup() {
    int popup = MenuResources::TreeBackPopup;
    if (QTreeWidgetItem* item = selectedItem())
        popup = isHeading(item) ? MenuResources::TreeItemBoldPopup : MenuResources::TreeItemPopup;
    if (!m_frame.toolBar(CMainFrame::TreeBarId))
        return;
    m_frame.trackPopup(popup, m_tree->mapToGlobal(QPoint(0, 0)));
}

bool WorkspaceTree::eventFilter(QObject* watched, QEvent* event) {
    // A right click shows a popup for the selection; it never changes the selection.
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (event->type() == QEvent::ContextMenu)
        return true;
    if ((press || release) && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (release) {
            reportingErrors([this] { showPopup(); });
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

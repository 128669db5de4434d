/*
 * Shows the active document's symbols as a two-level tree and keeps the procedure at the caret
 * selected. Document, window and visibility changes all lead to one step that picks the view and
 * path to follow; when either differs, the list is rebuilt from the index. Filter, sort and index
 * changes rebuild it directly. Each rebuild resets the model, so the tree must be expanded and the
 * caret row found again afterwards. Opening a row hands its symbol to the navigation.
 */
#include "mainframe/SymbolsPane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/FindResultsPane.h"
#include "mainframe/SymbolNavigation.h"
#include "symbols/SymbolIndex.h"

namespace {

// The kinds in the order the pane lists them.
constexpr SymbolKind kKinds[] = {SymbolKind::Procedure, SymbolKind::Label,     SymbolKind::Equate,
                                 SymbolKind::Data,      SymbolKind::Structure, SymbolKind::Macro,
                                 SymbolKind::Include};

QString kindTitle(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Procedure:
        return "Procedures";
    case SymbolKind::Label:
        return "Labels";
    case SymbolKind::Equate:
        return "Equates";
    case SymbolKind::Data:
        return "Data";
    case SymbolKind::Structure:
        return "Structures";
    case SymbolKind::Macro:
        return "Macros";
    case SymbolKind::Include:
        return "Includes";
    }
    return {};
}

// What a row shows: an include line by the file it names.
QString shownName(const Symbol& symbol) {
    // The filter and the name sort use this text too, so an include is found by its target.
    return symbol.kind == SymbolKind::Include ? symbol.includeTarget : symbol.name;
}

} // namespace

// Rebuilds all groups inside a model reset, so earlier indexes and the pointers symbolOf() gave
// out are no longer valid. An empty filter is contained in every name and lets all symbols
// through.
void SymbolsModel::setSymbols(const QList<Symbol>& symbols, const QString& filter, bool byName) {
    beginResetModel();
    m_groups.clear();
    for (const SymbolKind kind : kKinds) {
        Group group{kind, {}};
        for (const Symbol& symbol : symbols)
            if (symbol.kind == kind && shownName(symbol).contains(filter, Qt::CaseInsensitive))
                group.symbols << symbol;
        // Kinds with nothing to show get no group, so a group's row is its place in m_groups and
        // not its place in kKinds.
        if (group.symbols.isEmpty())
            continue;
        // The stable sort leaves names that differ only in case in the order they came in.
        if (byName)
            std::stable_sort(group.symbols.begin(), group.symbols.end(),
                             [](const Symbol& a, const Symbol& b) {
                                 return shownName(a).compare(shownName(b), Qt::CaseInsensitive) < 0;
                             });
        m_groups << group;
    }
    endResetModel();
}

const Symbol* SymbolsModel::symbolOf(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    // Undoes the numbering made in index(): internal id 3 means the group in row 2. The pointer
    // leads into m_groups and lasts until the next setSymbols().
    return &m_groups[int(index.internalId() - 1)].symbols[index.row()];
}

QModelIndex SymbolsModel::procedureAt(int line) const {
    for (int group = 0; group < m_groups.size(); ++group) {
        if (m_groups[group].kind != SymbolKind::Procedure)
            continue;
        const QList<Symbol>& procedures = m_groups[group].symbols;
        int best = -1;
        for (int row = 0; row < procedures.size(); ++row) {
            const Symbol& p = procedures[row];
            const bool holds = p.line <= line && (p.endLine < 0 || line <= p.endLine);
            // The innermost is the one that starts last.
            if (holds && (best < 0 || p.line > procedures[best].line))
                best = row;
        }
        return best < 0 ? QModelIndex() : index(best, 0, index(group, 0));
    }
    return {};
}

// A kind's row has internal id 0, a symbol's row that of its kind's row plus one.
QModelIndex SymbolsModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    // The id carries the parent's row, as a symbol's own row does not tell its group: under the
    // group in row 2 it is 3. The added one keeps group 0's symbols apart from the group rows,
    // whose id is 0.
    return createIndex(row, column, parent.isValid() ? quintptr(parent.row()) + 1 : 0);
}

QModelIndex SymbolsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Must equal the index that index() makes for the group itself: same row, column 0 and id 0.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int SymbolsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_groups.size());
    // Symbol rows are leaves; without this their row would be taken for a group's below.
    if (parent.internalId() != 0)
        return 0;
    return int(m_groups[parent.row()].symbols.size());
}

int SymbolsModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant SymbolsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Symbol* symbol = symbolOf(index);
    if (!symbol) {
        const Group& group = m_groups[index.row()];
        if (role == Qt::DisplayRole)
            return QString("%1 (%2)").arg(kindTitle(group.kind)).arg(group.symbols.size());
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return shownName(*symbol);
    case Qt::ToolTipRole:
        return symbol->kind == SymbolKind::Equate && !symbol->value.isEmpty()
                   ? QString("Line %1: %2").arg(symbol->line + 1).arg(symbol->value)
                   : QString("Line %1").arg(symbol->line + 1);
    case FindResultsPane::LineRole:
        return symbol->line + 1;
    default:
        return {};
    }
}

SymbolsPane::SymbolsPane(QMainWindow& frame, DocumentManager& documents, SymbolIndex& index,
                         SymbolNavigation& navigation)
    : QDockWidget("Symbols", &frame), m_documents(documents), m_index(index),
      m_navigation(navigation), m_model(new SymbolsModel(this)), m_list(new QTreeView),
      m_filter(new QLineEdit), m_byName(new QCheckBox("By name")) {
    setObjectName("symbols");
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_filter->setObjectName("symbolFilter");
    m_filter->setPlaceholderText("Filter");
    m_filter->setClearButtonEnabled(true);
    m_byName->setObjectName("symbolsByName");
    m_list->setObjectName("symbolList");
    m_list->setModel(m_model);
    m_list->setHeaderHidden(true);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    // The widgets made without a parent get one here: the layout puts them under content, and
    // setWidget() gives content to the dock.
    auto* content = new QWidget;
    auto* head = new QHBoxLayout;
    head->addWidget(m_filter, 1);
    head->addWidget(m_byName);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(head);
    layout->addWidget(m_list);
    setWidget(content);

    connect(m_list, &QTreeView::activated, this, &SymbolsPane::openRow);
    connect(m_list, &QTreeView::clicked, this, &SymbolsPane::openRow);
    connect(m_filter, &QLineEdit::textChanged, this, &SymbolsPane::reload);
    connect(m_byName, &QCheckBox::toggled, this, &SymbolsPane::reload);
    // One change may arrive through several of these signals; follow() returns early when neither
    // view nor path has changed.
    connect(&m_documents, &DocumentManager::activeDocumentChanged, this,
            [this](CKeltoDoc* document) { follow(document ? document->view() : nullptr); });
    if (QMdiArea* area = m_documents.mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this,
                [this] { follow(m_documents.activeView()); });
    connect(&m_documents, &DocumentManager::documentsChanged, this,
            [this] { follow(m_documents.activeView()); });
    connect(&m_index, &SymbolIndex::updated, this, [this](const QString& path) {
        if (!m_path.isEmpty() && path == m_path)
            reload();
    });
}

void SymbolsPane::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    // Forgetting the view makes follow() reload even if the same one is still active. The pane
    // already counts as visible here, so follow() does not drop the view.
    m_view = nullptr;
    follow(m_documents.activeView());
}

void SymbolsPane::follow(CKeltoView* view) {
    // A hidden pane costs the keys nothing: it catches up when shown.
    if (!isVisible())
        view = nullptr;
    // An untitled document gives an empty path, which lists nothing. Others are normalised, since
    // the index's updates are matched against this path by plain comparison.
    const QString path =
        view && view->GetDocument() && !view->GetDocument()->GetPathName().isEmpty()
            ? SymbolIndex::normalPath(view->GetDocument()->GetPathName())
            : QString();
    if (view == m_view && path == m_path)
        return;
    // Without this the caret of the view left behind would go on driving the selection.
    disconnect(m_caretConnection);
    m_view = view;
    m_path = path;
    if (view)
        m_caretConnection =
            connect(view, &QsciScintillaBase::SCN_UPDATEUI, this, &SymbolsPane::followCaret);
    reload();
}

void SymbolsPane::reload() {
    m_model->setSymbols(m_path.isEmpty() ? QList<Symbol>() : m_index.symbolsOf(m_path),
                        m_filter->text(), m_byName->isChecked());
    // The model reset leaves the groups collapsed.
    m_list->expandAll();
    // No caret line is -1, so followCaret() cannot return early and selects the row again after
    // the reset.
    m_caretLine = -1;
    followCaret();
}

void SymbolsPane::followCaret() {
    if (!m_view)
        return;
    const int line = m_view->LineFromChar(-1);
    // The editor also sends this signal for changes such as scrolling, so the search runs only
    // when the line differs.
    if (line == m_caretLine)
        return;
    m_caretLine = line;
    const QModelIndex procedure = m_model->procedureAt(line);
    if (procedure.isValid()) {
        // Setting the current row in code emits neither clicked nor activated, so following the
        // caret does not trigger a jump.
        m_list->selectionModel()->setCurrentIndex(procedure, QItemSelectionModel::ClearAndSelect);
        m_list->scrollTo(procedure);
    } else {
        m_list->selectionModel()->clearSelection();
    }
}

void SymbolsPane::openRow(const QModelIndex& index) {
    // A kind's row gives nullptr, so clicking a heading opens nothing.
    const Symbol* symbol = m_model->symbolOf(index);
    if (symbol && !m_path.isEmpty())
        m_navigation.goToSymbol(m_path, *symbol);
}

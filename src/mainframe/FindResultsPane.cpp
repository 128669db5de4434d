/*
 * Runs a folder search and shows its matches as a two-level tree, files above their matches.
 * FolderSearch sends batches of matches to addMatches, which trims them to the cap and passes them
 * to the model; progress and the end of the search are written to the summary label and the status
 * bar. Matches found elsewhere enter through showMatches and take the same path into the model.
 * The delegate and openRow know a row by the data roles it answers, so the roles tie model,
 * painting and opening together. m_visited and m_overCap describe the current search and are reset
 * before the next one starts.
 */
#include "mainframe/FindResultsPane.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "editor/SourceLocation.h"

namespace {

// Paints a match row with the found text on a highlight, the rest as usual.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // File rows have no highlight start, so they are painted the usual way.
        const QVariant start = index.data(FindResultsPane::HighlightStartRole);
        if (!start.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        // With its text emptied, the item still gets its background and selection from the style.
        // The text is then drawn below in three parts; left in, it would be painted twice.
        plain.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

        const QRect area =
            style->subElementRect(QStyle::SE_ItemViewItemText, &plain, widget).adjusted(2, 0, 0, 0);
        // Both values are held inside the text, the length after the start because it depends on
        // it: in a text of 20 characters, start 15 and length 10 give a length of 5.
        const int from = std::clamp(start.toInt(), 0, static_cast<int>(text.size()));
        const int length = std::clamp(index.data(FindResultsPane::HighlightLengthRole).toInt(), 0,
                                      static_cast<int>(text.size()) - from);
        const QString before = text.left(from);
        const QString found = text.mid(from, length);
        const QString after = text.mid(from + length);
        const QFontMetrics metrics(plain.font);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;

        painter->save();
        painter->setFont(plain.font);
        // A long row is cut at the edge of the text area. The save and restore around this keep
        // the clip, font and pen from reaching the next row painted.
        painter->setClipRect(area);
        int x = area.left();
        painter->setPen(option.palette.color(textRole));
        painter->drawText(QRect(x, area.top(), area.width(), area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, before);
        x += metrics.horizontalAdvance(before);
        const int foundWidth = metrics.horizontalAdvance(found);
        const QRect foundArea(x, area.top(), foundWidth, area.height());
        // The match stands out in the selection's colours, or in the plain ones when the row
        // itself is selected.
        painter->fillRect(foundArea,
                          option.palette.color(selected ? QPalette::Base : QPalette::Highlight));
        painter->setPen(
            option.palette.color(selected ? QPalette::Text : QPalette::HighlightedText));
        painter->drawText(foundArea, Qt::AlignLeft | Qt::AlignVCenter, found);
        x += foundWidth;
        painter->setPen(option.palette.color(textRole));
        // QRect::right() is the last pixel inside the rectangle, hence the plus one: for an area
        // from 10 to 109 with x at 40, 70 pixels remain.
        painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, after);
        painter->restore();
    }
};

QString matchesText(int matches) {
    return matches == 1 ? QString("1 match") : QString("%1 matches").arg(matches);
}

QString filesText(int files) {
    return files == 1 ? QString("1 file") : QString("%1 files").arg(files);
}

} // namespace

// Groups the batch into runs of equal paths before touching the members. With 5 matches held, a
// batch of a, a, b gives file a first 5 and count 2, and file b first 7 and count 1. Runs are not
// joined to rows of earlier batches, so a path that comes again in a later batch gets a second
// file row. An empty batch must return early, since there would be no row range to announce.
void FindResultsModel::add(const QList<FileSearch::Match>& matches) {
    if (matches.isEmpty())
        return;
    QList<File> files;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        if (files.isEmpty() || matches[i].path != files.last().path)
            files.append({matches[i].path, m_matches.size() + i, 0});
        ++files.last().count;
    }
    // The last row is inclusive: 3 files held and 2 new ones announce rows 3 to 4. The match rows
    // need no announcement of their own, as they arrive with their new parents.
    beginInsertRows({}, static_cast<int>(m_files.size()),
                    static_cast<int>(m_files.size() + files.size() - 1));
    m_matches += matches;
    m_files += files;
    endInsertRows();
}

void FindResultsModel::clear() {
    // The reset makes views drop their indexes, which would otherwise point into the emptied
    // lists.
    beginResetModel();
    m_files.clear();
    m_matches.clear();
    endResetModel();
}

// A file row's internal id is 0, a match row's that of its file's row plus one.
QModelIndex FindResultsModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    // The id holds the parent's row, so file rows must not move while indexes are in use; add()
    // appends and clear() resets, which keeps this true. A match under file row 2 has id 3, and
    // parent() takes the one off again.
    return createIndex(row, column, parent.isValid() ? quintptr(parent.row()) + 1 : 0);
}

QModelIndex FindResultsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The cast picks the integer overload of createIndex; a bare 0 would fit the pointer overload
    // as well.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
}

int FindResultsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(m_files.size());
    // Match rows have no children, which ends the tree at two levels.
    if (parent.internalId() != 0)
        return 0;
    return static_cast<int>(m_files[parent.row()].count);
}

int FindResultsModel::columnCount(const QModelIndex&) const {
    return 1;
}

const FileSearch::Match* FindResultsModel::matchOf(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    // A file's matches lie side by side in m_matches, so with first 5, row 1 is m_matches[6]. The
    // pointer holds until the list next changes.
    return &m_matches[m_files[index.internalId() - 1].first + index.row()];
}

QVariant FindResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const FileSearch::Match* match = matchOf(index);
    if (!match) {
        const File& file = m_files[index.row()];
        if (role == Qt::DisplayRole)
            return QString("%1 (%2)").arg(QDir::toNativeSeparators(file.path),
                                          matchesText(static_cast<int>(file.count)));
        // The other roles stay invalid for a file row; paint() and openRow() rely on that to tell
        // it from a match row.
        return role == FindResultsPane::PathRole ? QVariant(file.path) : QVariant();
    }
    const auto prefix = [match] {
        return QString("%1(%2): ").arg(QDir::toNativeSeparators(match->path)).arg(match->line);
    };
    switch (role) {
    case Qt::DisplayRole:
        return prefix() + match->shownText;
    case FindResultsPane::PathRole:
        return match->path;
    case FindResultsPane::LineRole:
        return match->line;
    case FindResultsPane::CharacterRole:
        return match->character;
    case FindResultsPane::LengthRole:
        return match->length;
    case FindResultsPane::HighlightStartRole:
        // The highlight is counted from the start of the displayed text, so the same prefix must
        // be measured here as is shown. For "a.asm(12): " of 11 characters and a shownStart of 4
        // it begins at 15.
        return static_cast<int>(prefix().size()) + match->shownStart;
    case FindResultsPane::HighlightLengthRole:
        return match->shownLength;
    default:
        return {};
    }
}

FindResultsPane::FindResultsPane(QMainWindow& frame, DocumentManager& documents)
    : QDockWidget("Find Results", &frame), m_documents(documents),
      m_results(new FindResultsModel(this)), m_list(new QTreeView), m_summary(new QLabel),
      m_stopButton(new QPushButton("Stop")) {
    // The main window saves and restores dock positions by object name, so a changed name loses
    // the saved place.
    setObjectName("findResults");
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_list->setObjectName("findResultsList");
    m_list->setModel(m_results);
    m_list->setHeaderHidden(true);
    // The view can then measure one row for all, which counts with up to kMaxKeptMatches rows.
    m_list->setUniformRowHeights(true);
    m_list->setItemDelegate(new MatchDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_stopButton->setObjectName("stop");
    m_stopButton->setEnabled(false);
    m_summary->setObjectName("summary");

    auto* content = new QWidget;
    auto* head = new QHBoxLayout;
    head->addWidget(m_summary, 1);
    head->addWidget(m_stopButton);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(head);
    layout->addWidget(m_list);
    setWidget(content);

    connect(m_list, &QTreeView::activated, this, &FindResultsPane::openRow);
    connect(m_stopButton, &QPushButton::clicked, this, &FindResultsPane::stop);
    connect(&m_search, &FolderSearch::found, this, &FindResultsPane::addMatches);
    connect(&m_search, &FolderSearch::progress, this, [this](int visited) {
        m_visited = visited;
        report(QString("Searching: %1, %2 found")
                   .arg(filesText(m_visited), matchesText(int(m_results->matchCount()))));
    });
    connect(&m_search, &FolderSearch::finished, this, [this](bool stopped) {
        m_stopButton->setEnabled(false);
        const QString found =
            QString("%1 in %2 (%3 searched)")
                .arg(matchesText(int(m_results->matchCount())),
                     filesText(int(m_results->fileCount())), filesText(m_visited));
        // Reaching the cap also stops the search, so it is tested before the stopped flag to give
        // its own message.
        if (m_overCap)
            report(QString("Search stopped after %1 matches: refine the search to see the rest.")
                       .arg(kMaxKeptMatches));
        else
            report(stopped ? "Search stopped: " + found : found);
        emit searchFinished(stopped);
    });
}

// The empty name matches a child of any name, so the type alone decides. The result is null
// without a frame or when the frame has no such pane.
FindResultsPane* FindResultsPane::of(QWidget* frame) {
    return frame ? frame->findChild<FindResultsPane*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void FindResultsPane::search(const QString& folder, const FileSearch::Query& query) {
    m_results->clear();
    m_visited = 0;
    m_overCap = false;
    show();
    raise();
    m_stopButton->setEnabled(true);
    report(QString("Searching %1 for \"%2\"").arg(QDir::toNativeSeparators(folder), query.text));
    // One match over the cap tells that there are more.
    m_search.start(folder, [query](const QString& path) {
        // The function keeps its own copy of the query, as it is used after search() has returned.
        // A file with another suffix gives no matches and is not searched.
        return FileSearch::hasSuffix(path, query.suffixes)
                   ? FileSearch::searchFile(path, query, kMaxKeptMatches + 1)
                   : QList<FileSearch::Match>();
    });
}

void FindResultsPane::showMatches(const QString& summary, const QList<FileSearch::Match>& matches) {
    // A search still running must end first, or its matches would be listed among the rows shown
    // here.
    stop();
    m_results->clear();
    m_overCap = false;
    show();
    raise();
    addMatches(matches);
    report(summary);
}

void FindResultsPane::stop() {
    m_search.stop();
}

QString FindResultsPane::summary() const {
    return m_summary->text();
}

// The label keeps the text for summary(), while the status bar message can be replaced by others.
// Without a main window as parent only the label changes.
void FindResultsPane::report(const QString& text) {
    m_summary->setText(text);
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget()))
        frame->statusBar()->showMessage(text);
}

// With 99990 matches held there is room for 10: a batch of 10 is taken whole, while one of 25 sets
// m_overCap, stops the search and adds its first 10. The flag is set before the stop, so the
// finished handler finds it whenever the signal comes. Once the room is 0, a further batch adds
// nothing.
void FindResultsPane::addMatches(const QList<FileSearch::Match>& matches) {
    const qsizetype room = kMaxKeptMatches - m_results->matchCount();
    const int firstFile = static_cast<int>(m_results->fileCount());
    if (matches.size() > room) {
        m_overCap = true;
        m_search.stop();
        m_results->add(matches.first(room));
    } else {
        m_results->add(matches);
    }
    // Only the new file rows are expanded, so those the user has collapsed stay that way.
    for (int row = firstFile; row < m_results->fileCount(); ++row)
        m_list->expand(m_results->index(row, 0));
}

void FindResultsPane::openRow(const QModelIndex& index) {
    // A file's own row goes to its first match.
    const QModelIndex row = index.data(LineRole).isValid() ? index : m_results->index(0, 0, index);
    // Still no line means there is no match to open, as with an invalid index.
    if (!row.data(LineRole).isValid())
        return;
    SourceLocation::open(m_documents, row.data(PathRole).toString(), row.data(LineRole).toInt(),
                         row.data(CharacterRole).toInt(), row.data(LengthRole).toInt());
}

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
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/SourceLocation.h"

namespace {

// Paints a match row with the found text on a highlight, the rest as usual.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant start = index.data(FindResultsPane::HighlightStartRole);
        if (!start.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        plain.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

        const QRect area =
            style->subElementRect(QStyle::SE_ItemViewItemText, &plain, widget).adjusted(2, 0, 0, 0);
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
        painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, after);
        painter->restore();
    }
};

QString matchCount(int matches) {
    return matches == 1 ? QString("1 match") : QString("%1 matches").arg(matches);
}

QString fileCount(int files) {
    return files == 1 ? QString("1 file") : QString("%1 files").arg(files);
}

} // namespace

FindResultsPane::FindResultsPane(QMainWindow& frame)
    : QDockWidget("Find Results", &frame), m_list(new QTreeWidget), m_summary(new QLabel),
      m_stopButton(new QPushButton("Stop")) {
    setObjectName("findResults");
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_list->setObjectName("findResultsList");
    m_list->setHeaderHidden(true);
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

    connect(m_list, &QTreeWidget::itemActivated, this, &FindResultsPane::openItem);
    connect(m_stopButton, &QPushButton::clicked, this, &FindResultsPane::stop);
    connect(&m_search, &FolderSearch::found, this, &FindResultsPane::addMatches);
    connect(&m_search, &FolderSearch::progress, this, [this](int visited) {
        m_visited = visited;
        report(QString("Searching: %1, %2 found").arg(fileCount(m_visited), matchCount(m_matches)));
    });
    connect(&m_search, &FolderSearch::finished, this, [this](bool stopped) {
        m_stopButton->setEnabled(false);
        const QString found =
            QString("%1 in %2 (%3 searched)")
                .arg(matchCount(m_matches), fileCount(m_matchedFiles), fileCount(m_visited));
        report(stopped ? "Search stopped: " + found : found);
        emit searchFinished(stopped);
    });
}

FindResultsPane* FindResultsPane::of(QWidget* frame) {
    return frame ? frame->findChild<FindResultsPane*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void FindResultsPane::search(const QString& folder, const FileSearch::Query& query) {
    m_list->clear();
    m_matches = 0;
    m_matchedFiles = 0;
    m_visited = 0;
    show();
    raise();
    m_stopButton->setEnabled(true);
    report(QString("Searching %1 for \"%2\"").arg(QDir::toNativeSeparators(folder), query.text));
    m_search.start(folder, [query](const QString& path) {
        return FileSearch::hasSuffix(path, query.suffixes) ? FileSearch::searchFile(path, query)
                                                           : QList<FileSearch::Match>();
    });
}

void FindResultsPane::stop() {
    m_search.stop();
}

QString FindResultsPane::summary() const {
    return m_summary->text();
}

void FindResultsPane::report(const QString& text) {
    m_summary->setText(text);
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget()))
        frame->statusBar()->showMessage(text);
}

void FindResultsPane::addMatches(const QList<FileSearch::Match>& matches) {
    QTreeWidgetItem* fileItem = nullptr;
    QString filePath;
    int inFile = 0;
    const auto closeFile = [&] {
        if (fileItem)
            fileItem->setText(0, QString("%1 (%2)").arg(filePath, matchCount(inFile)));
    };
    for (const FileSearch::Match& match : matches) {
        const QString shownPath = QDir::toNativeSeparators(match.path);
        if (!fileItem || match.path != fileItem->data(0, PathRole).toString()) {
            closeFile();
            fileItem = new QTreeWidgetItem(m_list);
            fileItem->setData(0, PathRole, match.path);
            fileItem->setExpanded(true);
            filePath = shownPath;
            inFile = 0;
            ++m_matchedFiles;
        }
        const QString prefix = QString("%1(%2): ").arg(shownPath).arg(match.line);
        auto* row = new QTreeWidgetItem(fileItem, {prefix + match.shownText});
        row->setData(0, PathRole, match.path);
        row->setData(0, LineRole, match.line);
        row->setData(0, CharacterRole, match.character);
        row->setData(0, LengthRole, match.length);
        row->setData(0, HighlightStartRole, static_cast<int>(prefix.size()) + match.shownStart);
        row->setData(0, HighlightLengthRole, match.shownLength);
        ++inFile;
        ++m_matches;
    }
    closeFile();
}

void FindResultsPane::openItem(QTreeWidgetItem* item) {
    if (!item)
        return;
    // A file's own row goes to its first match.
    if (!item->data(0, LineRole).isValid() && item->childCount() > 0)
        item = item->child(0);
    if (!item->data(0, LineRole).isValid())
        return;
    SourceLocation::open(item->data(0, PathRole).toString(), item->data(0, LineRole).toInt(),
                         item->data(0, CharacterRole).toInt(), item->data(0, LengthRole).toInt());
}

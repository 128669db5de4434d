#pragma once

#include <QAbstractItemModel>
#include <QDockWidget>

#include "mainframe/FileSearch.h"

class DocumentManager;
class QLabel;
class QMainWindow;
class QPushButton;
class QTreeView;

// The matches of one search as a tree: a row for each file, holding a row for each of its
// matches. Rows are only described when asked, so a row costs no more than its match.
class FindResultsModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Lists each run of matches of one file under a file row of its own, after the others.
    void add(const QList<FileSearch::Match>& matches);
    void clear();
    qsizetype matchCount() const { return m_matches.size(); }
    qsizetype fileCount() const { return m_files.size(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct File {
        QString path;
        qsizetype first = 0; // its first match in m_matches
        qsizetype count = 0;
    };

    // The match of a match row, or nullptr for a file row.
    const FileSearch::Match* matchOf(const QModelIndex& index) const;

    QList<File> m_files;
    QList<FileSearch::Match> m_matches;
};

// The "Find Results" pane: runs a search of the files below a folder and lists each match as
// "path(line): text" under its file, the match highlighted. Activating a row opens the file
// with the match selected. It keeps no more than kMaxKeptMatches: a search that finds more is
// stopped there.
class FindResultsPane : public QDockWidget {
    Q_OBJECT
public:
    // Data of a match row; a file row has the path.
    enum Role : int {
        PathRole = Qt::UserRole,
        LineRole,
        CharacterRole,
        LengthRole,
        HighlightStartRole,
        HighlightLengthRole,
    };

    // More than a reader would go through, and few enough to keep at some hundred bytes each.
    static constexpr qsizetype kMaxKeptMatches = 100000;

    FindResultsPane(QMainWindow& frame, DocumentManager& documents);

    // The frame's pane.
    static FindResultsPane* of(QWidget* frame);

    // Shows the pane and starts the search, dropping the rows of the last one.
    void search(const QString& folder, const FileSearch::Query& query);
    // Shows the pane with rows found elsewhere (a symbol's definitions or uses) in place of
    // the last search's, with the summary for the status bar.
    void showMatches(const QString& summary, const QList<FileSearch::Match>& matches);
    // Stops the search; what it found and the pane does not show yet is dropped.
    void stop();
    bool isSearching() const { return m_search.isRunning(); }

    QTreeView* list() const { return m_list; }
    QPushButton* stopButton() const { return m_stopButton; }
    // What the status bar was last told.
    QString summary() const;

signals:
    void searchFinished(bool stopped);

private:
    void addMatches(const QList<FileSearch::Match>& matches);
    void openRow(const QModelIndex& index);
    void report(const QString& text);

    DocumentManager& m_documents;
    FolderSearch m_search;
    FindResultsModel* m_results;
    QTreeView* m_list;
    QLabel* m_summary;
    QPushButton* m_stopButton;
    int m_visited = 0;
    bool m_overCap = false;
};

#pragma once

#include <QDockWidget>

#include "mainframe/FileSearch.h"

class QLabel;
class QMainWindow;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The "Find Results" pane: runs a search of the files below a folder and lists each match as
// "path(line): text" under its file, the match highlighted. Activating a row opens the file
// with the match selected.
class FindResultsPane : public QDockWidget {
    Q_OBJECT
public:
    // Item data of a match row.
    enum Role : int {
        PathRole = Qt::UserRole,
        LineRole,
        CharacterRole,
        LengthRole,
        HighlightStartRole,
        HighlightLengthRole,
    };

    explicit FindResultsPane(QMainWindow& frame);

    // The frame's pane.
    static FindResultsPane* of(QWidget* frame);

    // Shows the pane and starts the search, dropping the rows of the last one.
    void search(const QString& folder, const FileSearch::Query& query);
    void stop();
    bool isSearching() const { return m_search.isRunning(); }

    QTreeWidget* list() const { return m_list; }
    QPushButton* stopButton() const { return m_stopButton; }
    // What the status bar was last told.
    QString summary() const;

signals:
    void searchFinished(bool stopped);

private:
    void addMatches(const QList<FileSearch::Match>& matches);
    void openItem(QTreeWidgetItem* item);
    void report(const QString& text);

    FolderSearch m_search;
    QTreeWidget* m_list;
    QLabel* m_summary;
    QPushButton* m_stopButton;
    int m_matches = 0;
    int m_matchedFiles = 0;
    int m_visited = 0;
};

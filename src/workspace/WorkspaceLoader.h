#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class DocumentManager;
class QMainWindow;
struct WorkspaceState;

// Opens the files of the workspace in the record one after another, from the last entry to the
// first so that the first ends up active, once the main window has painted, and lets the
// event loop run every few files, so that a large workspace neither keeps the window blank nor
// the user waiting for all of its files. The status bar shows how far it has come; the
// windows' area is repainted every so often while they open, and once they are all open.
//
// The user may act while the files open. Loading stops for good when the workspace it opens
// is closed or another one takes its place, or when the main window closes; an entry that left
// the record is not opened; nothing opens beneath a modal dialog, nor while a file is being
// opened (a message about a file that cannot be read runs an event loop of its own).
class WorkspaceLoader : public QObject {
    Q_OBJECT
public:
    WorkspaceLoader(WorkspaceState& state, DocumentManager& documents, QMainWindow& frame);
    ~WorkspaceLoader() override;

    // Loads the files of the workspace now read into the record, in place of any loading
    // still under way.
    void start();
    bool loading() const { return !m_pending.isEmpty(); }

signals:
    // After each file, opened or not.
    void fileDone(int done, int total);
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleNext(int milliseconds = 0);
    // Opens files until the turn's time is up, then lets the event loop run.
    void openNext();
    void openOne();
    // The windows' area is not repainted between these two; the second repaints it.
    void holdRepaints();
    void showWindows();
    bool stillWanted() const;
    void stop();

    WorkspaceState& m_state;
    DocumentManager& m_documents;
    QPointer<QMainWindow> m_frame;
    QTimer m_timer;
    QElapsedTimer m_sinceShown;
    QPointer<QWidget> m_held;
    QString m_workspacePath;
    QStringList m_pending;
    int m_total = 0;
    bool m_opening = false;
    bool m_framePainted = false;
};

#include "workspace/WorkspaceLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

#include "editor/DocumentManager.h"
#include "workspace/WorkspaceState.h"

namespace {

// Until the window has painted the files wait; a window that never paints (one started
// minimised, for instance) still gets its files after this long.
constexpr int kFirstPaintWait = 500;
// How often loading looks again whether a modal dialog has closed.
constexpr int kModalPoll = 100;
// Files open one after another for this long before the event loop runs again: short enough
// that the window answers the user while they open, long enough that a workspace of many
// small files is not paced by the window's repaints in between.
constexpr qint64 kTurnBudget = 12;
// While files open, the windows' area is repainted at most this often: each repaint draws the
// newest window's text, and the windows opened in between are covered by the last one anyway.
constexpr qint64 kRepaintEvery = 150;

QString entryPath(const char (&field)[WorkspaceRecord::kFieldSize]) {
    return QString::fromLocal8Bit(WorkspaceRecord::text(field));
}

} // namespace

WorkspaceLoader::WorkspaceLoader(WorkspaceState& state, DocumentManager& documents,
                                 QMainWindow& frame)
    : m_state(state), m_documents(documents), m_frame(&frame) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WorkspaceLoader::openNext);
    frame.installEventFilter(this);
}

WorkspaceLoader::~WorkspaceLoader() = default;

void WorkspaceLoader::start() {
    const WorkspaceRecord& record = m_state.workspace;
    m_pending.clear();
    for (int i = record.count(); i >= 1; --i)
        m_pending << entryPath(record.files[i]);
    m_total = static_cast<int>(m_pending.size());
    m_workspacePath = m_state.workspacePath;
    m_sinceShown.start();
    if (m_pending.isEmpty()) {
        emit finished();
        return;
    }
    scheduleNext(m_framePainted ? 0 : kFirstPaintWait);
}

bool WorkspaceLoader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == m_frame && !m_framePainted) {
        m_framePainted = true;
        // The paint runs after this filter; the first file opens once it is on the screen.
        if (loading())
            scheduleNext();
    }
    return false;
}

void WorkspaceLoader::scheduleNext(int milliseconds) {
    m_timer.start(milliseconds);
}

bool WorkspaceLoader::stillWanted() const {
    return m_frame && m_frame->isVisible() && m_state.workspace.isOpen() &&
           m_state.workspacePath == m_workspacePath;
}

void WorkspaceLoader::openNext() {
    if (m_opening || !loading())
        return;
    QElapsedTimer turn;
    turn.start();
    do {
        if (!stillWanted()) {
            stop();
            return;
        }
        if (QApplication::activeModalWidget() != nullptr) {
            m_documents.endWindowBatch();
            showWindows();
            scheduleNext(kModalPoll);
            return;
        }
        holdRepaints();
        m_documents.beginWindowBatch();
        openOne();
    } while (loading() && turn.elapsed() < kTurnBudget);
    if (!loading()) {
        stop();
        return;
    }
    // The newest file's window is maximised in front whenever the windows are shown; between
    // those times nobody sees it, and bringing it forward every turn would cost more than
    // opening the files.
    if (m_sinceShown.elapsed() >= kRepaintEvery) {
        m_documents.endWindowBatch();
        showWindows();
    } else {
        m_documents.pauseWindowBatch();
    }
    scheduleNext();
}

void WorkspaceLoader::holdRepaints() {
    QWidget* area = m_frame ? m_frame->centralWidget() : nullptr;
    if (!area || m_held)
        return;
    m_held = area;
    area->setUpdatesEnabled(false);
}

void WorkspaceLoader::showWindows() {
    if (m_held)
        m_held->setUpdatesEnabled(true);
    m_held = nullptr;
    m_sinceShown.start();
}

void WorkspaceLoader::openOne() {
    const QString path = m_pending.takeFirst();
    const int done = m_total - static_cast<int>(m_pending.size());
    const WorkspaceRecord& record = m_state.workspace;
    bool listed = false;
    for (int i = 1; i <= record.count() && !listed; ++i)
        listed = entryPath(record.files[i]) == path;
    if (listed) {
        m_frame->statusBar()->showMessage(
            QString("Opening the workspace's files: %1 of %2").arg(done).arg(m_total));
        m_opening = true;
        m_documents.OpenDocumentFile(path);
        m_opening = false;
    }
    emit fileDone(done, m_total);
}

void WorkspaceLoader::stop() {
    m_timer.stop();
    m_documents.endWindowBatch();
    showWindows();
    m_pending.clear();
    if (m_frame)
        m_frame->statusBar()->clearMessage();
    emit finished();
}

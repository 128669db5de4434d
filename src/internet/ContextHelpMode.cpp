/*
 * Turns the next mouse click into a request for help. start() creates the mode, which watches the
 * whole application through an event filter, changes the cursor and shows a prompt. A press on a
 * widget is mapped to a topic by topicFor(), ends the mode and opens the manual; Esc ends it
 * without help. The single running mode is held in a file-level pointer.
 */
#include "internet/ContextHelpMode.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "editor/CKeltoView.h"
#include "internet/HelpWindow.h"

namespace {

// The running mode, or null. start() sets it and finish() clears it, so a second start() while it
// is set has no effect.
ContextHelpMode* active = nullptr;

} // namespace

ContextHelpMode::ContextHelpMode(QMainWindow* mainWindow) : m_mainWindow(mainWindow) {
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    if (QStatusBar* bar = statusBar())
        bar->showMessage(CommandTable::kContextHelpPrompt);
}

ContextHelpMode::~ContextHelpMode() {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    if (QStatusBar* bar = statusBar())
        bar->clearMessage();
}

void ContextHelpMode::start(QMainWindow* mainWindow) {
    if (!active)
        active = new ContextHelpMode(mainWindow);
}

QStatusBar* ContextHelpMode::statusBar() const {
    // The window is held by a QPointer, so this gives null once it has been destroyed, and the
    // destructor then skips the message.
    return m_mainWindow ? m_mainWindow->statusBar() : nullptr;
}

bool ContextHelpMode::isActive() {
    return active != nullptr;
}

// Deletion is deferred because this is called from inside the object's own eventFilter(). Until it
// happens the filter is still installed, but the cleared pointer makes it let events through.
void ContextHelpMode::finish() {
    active = nullptr;
    deleteLater();
}

QString ContextHelpMode::topicForCommand(int id) {
    switch (id) {
    case Cmd::CheckSyntax:
    case Cmd::Assemble:
    case Cmd::Build:
    case Cmd::Execute:
    case Cmd::BuildWindow:
    case Cmd::Dump:
        return HelpWindow::kBuildTopic;
    case Cmd::MakeSettings:
        return "make-settings";
    case Cmd::NewWorkspace:
    case Cmd::OpenWorkspace:
    case Cmd::SaveWorkspace:
    case Cmd::CloseWorkspace:
    case Cmd::AddNewFile:
    case Cmd::InsertFiles:
    case Cmd::RemoveFile:
    case Cmd::ToggleTreeBar:
        return HelpWindow::kWorkspaceTopic;
    case Cmd::KeltoNews:
    case Cmd::DownloadKelto:
    case Cmd::VandrellSoftware:
    case Cmd::Newsletter:
    case Cmd::CheckVersion:
    case Cmd::TipOfTheDay:
    case Cmd::About:
        return "internet";
    case Cmd::EditorProperties:
        return "settings";
    default:
        // Also reached with id 0, which toInt() gives for an action without a number, unless a
        // command above has that id.
        return HelpWindow::kEditorTopic;
    }
}

// Climbs from the clicked widget to its ancestors, since a click in a view or tree usually lands
// on its inner viewport. The nearest match wins, and with none the contents topic is used.
QString ContextHelpMode::topicFor(QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (auto* button = qobject_cast<QToolButton*>(widget); button && button->defaultAction())
            return topicForCommand(button->defaultAction()->data().toInt());
        if (qobject_cast<CKeltoView*>(widget))
            return HelpWindow::kEditorTopic;
        if (qobject_cast<QTreeWidget*>(widget))
            return HelpWindow::kWorkspaceTopic;
    }
    return HelpWindow::kContents;
}

bool ContextHelpMode::eventFilter(QObject* watched, QEvent* event) {
    if (active != this)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Qt shows a press to the filter first for the native window, which is not a widget. That
        // one passes, so the press goes on to the widget under the mouse and comes back here.
        if (watched->isWidgetType()) {
            const QString topic = topicFor(static_cast<QWidget*>(watched));
            // Copied before finish(), so the call below does not rely on a mode already given up
            // for deletion.
            const QPointer<QMainWindow> mainWindow = m_mainWindow;
            finish();
            HelpWindow::showTopic(topic, mainWindow);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return watched->isWidgetType();
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            finish();
            return true;
        }
        return false;
    default:
        return false;
    }
}

#include "internet/ContextHelpMode.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "editor/CKeltoView.h"
#include "internet/HelpWindow.h"
#include "mainframe/CMainFrame.h"

namespace {

ContextHelpMode* active = nullptr;

QStatusBar* frameStatusBar() {
    CKeltoApp* app = CKeltoApp::instance();
    return app && app->mainFrame() ? app->mainFrame()->statusBar() : nullptr;
}

} // namespace

ContextHelpMode::ContextHelpMode() {
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    if (QStatusBar* bar = frameStatusBar())
        bar->showMessage(CommandTable::kContextHelpPrompt);
}

ContextHelpMode::~ContextHelpMode() {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    if (QStatusBar* bar = frameStatusBar())
        bar->clearMessage();
}

void ContextHelpMode::start() {
    if (!active)
        active = new ContextHelpMode;
}

bool ContextHelpMode::isActive() {
    return active != nullptr;
}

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
        return HelpWindow::kEditorTopic;
    }
}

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
        if (watched->isWidgetType()) {
            const QString topic = topicFor(static_cast<QWidget*>(watched));
            finish();
            HelpWindow::showTopic(topic);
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

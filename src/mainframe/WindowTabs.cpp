#include "mainframe/WindowTabs.h"

#include <QFileInfo>
#include <QTabBar>

#include "mainframe/CMainFrame.h"

WindowTabs::WindowTabs(CMdiClient& area) : QObject(&area), m_area(area) {
    connect(&area, &QMdiArea::subWindowActivated, this, &WindowTabs::refresh);
    connect(&area, &CMdiClient::windowMarksChanged, this, &WindowTabs::refresh);
}

void WindowTabs::apply(bool tabbed) {
    if (tabbed == isTabbed())
        return;
    QMdiSubWindow* active = m_area.activeSubWindow();
    if (tabbed) {
        m_area.setViewMode(QMdiArea::TabbedView);
        m_area.setDocumentMode(true);
        m_area.setTabsClosable(true);
        m_area.setTabsMovable(true);
        refresh();
        return;
    }
    m_area.setViewMode(QMdiArea::SubWindowView);
    // The other windows follow the active one's maximised state as they are activated.
    if (active)
        active->showMaximized();
}

bool WindowTabs::isTabbed() const {
    return m_area.viewMode() == QMdiArea::TabbedView;
}

QTabBar* WindowTabs::tabBar() const {
    return isTabbed() ? m_area.findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString WindowTabs::tabText(const QMdiSubWindow& window) {
    const QString name = QFileInfo(window.windowTitle()).fileName();
    return window.isWindowModified() ? name + '*' : name;
}

void WindowTabs::refresh() {
    QTabBar* bar = tabBar();
    if (!bar)
        return;
    // The tabs stand in the order of the area's windows, which follows the tabs' moves.
    const QList<QMdiSubWindow*> windows = m_area.subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < bar->count() && i < windows.size(); ++i) {
        bar->setTabText(i, tabText(*windows[i]));
        bar->setTabToolTip(i, windows[i]->windowTitle());
    }
}

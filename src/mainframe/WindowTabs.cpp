#include "mainframe/WindowTabs.h"

#include <QEvent>
#include <QFileInfo>
#include <QTabBar>

#include "mainframe/CMainFrame.h"

WindowTabs::WindowTabs(CMdiClient& area, QWidget& frame)
    : QObject(&area), m_area(area), m_frame(frame), m_frameTitle(frame.windowTitle()) {
    connect(&area, &QMdiArea::subWindowActivated, this, &WindowTabs::refresh);
    connect(&area, &CMdiClient::windowMarksChanged, this, &WindowTabs::refresh);
    area.installEventFilter(this);
}

void WindowTabs::apply(bool tabbed) {
    m_tabbed = tabbed;
    // The area takes a window added as its first tab for active without ever reporting it
    // when the area is hidden; that window then stays inactive, clicks and all. So the
    // windows opened before the frame shows come in as windows and become tabs then.
    if (m_area.isVisible())
        showAs(tabbed);
}

bool WindowTabs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_area && event->type() == QEvent::Show)
        showAs(m_tabbed);
    return QObject::eventFilter(watched, event);
}

void WindowTabs::showAs(bool tabbed) {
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
    // A maximised window adds its name to the caption it finds.
    m_frame.setWindowTitle(m_frameTitle);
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
    const QMdiSubWindow* active = m_area.activeSubWindow();
    m_frame.setWindowTitle(active ? QString("%1 - [%2]").arg(m_frameTitle, active->windowTitle())
                                  : m_frameTitle);
}

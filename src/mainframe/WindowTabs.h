#pragma once

#include <QObject>
#include <QString>

class CMdiClient;
class QMdiSubWindow;
class QTabBar;

// How the main area shows its windows: as tabs (closable, movable, the tab of a modified
// document marked with "*"), or as maximised windows one in front of the other.
class WindowTabs : public QObject {
    Q_OBJECT
public:
    explicit WindowTabs(CMdiClient& area);

    void apply(bool tabbed);
    bool isTabbed() const;
    // The tab bar while the windows are tabs, otherwise nullptr.
    QTabBar* tabBar() const;
    // A window's tab: the file name of its caption, followed by "*" while it is modified.
    static QString tabText(const QMdiSubWindow& window);

private:
    void refresh();

    CMdiClient& m_area;
};

#pragma once

#include <QObject>
#include <QString>

class CMdiClient;
class QMdiSubWindow;
class QTabBar;
class QWidget;

// How the main area shows its windows: as tabs (closable, movable, the tab of a modified
// document marked with "*"), or as maximised windows one in front of the other. While they
// are tabs, the frame's caption names the active one, as it does for a maximised window.
class WindowTabs : public QObject {
    Q_OBJECT
public:
    // Takes the frame's caption as it stands, without a window's name.
    WindowTabs(CMdiClient& area, QWidget& frame);

    void apply(bool tabbed);
    bool isTabbed() const;
    // The tab bar while the windows are tabs, otherwise nullptr.
    QTabBar* tabBar() const;
    // A window's tab: the file name of its caption, followed by "*" while it is modified.
    static QString tabText(const QMdiSubWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAs(bool tabbed);
    void refresh();

    CMdiClient& m_area;
    QWidget& m_frame;
    const QString m_frameTitle;
    bool m_tabbed = false;
};

#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <vector>

#include "commands/CommandMap.h"
#include "commands/MenuResources.h"
#include "mainframe/FrameState.h"

class CommandRouter;
class DocumentManager;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QTreeWidget;
class WindowTabs;

// The area behind the child windows; a right click on it shows the "MDIClient" popup.
class CMdiClient : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;

signals:
    void rightButtonReleased(const QPoint& globalPosition);
    // A window's caption or modified flag changed, after the area relabelled its tab.
    void windowMarksChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one top-level window: menus, accelerators, four toolbars, the find box, the tree, the
// status bar and the window-level commands.
class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    // Bar and control ids, used as object names ("bar59392", "findBox", "tree", ...).
    enum : int {
        ButtonBarId = 59392,
        StatusBarId = 59393,
        FindBarId = 160,
        FindBoxId = 160,
        InsertBarId = 176,
        TreeBarId = 164,
        TreeId = 105,
    };

    CMainFrame(FrameState state, DocumentManager& documents, CommandRouter& router);
    ~CMainFrame() override;

    // The one action of a command, shared by every menu, toolbar button and popup.
    QAction* action(int id);
    QToolBar* toolBar(int barId) const;
    QComboBox* findBox() const { return m_findBox; }
    QTreeWidget* tree() const { return m_tree; }
    CMdiClient* mdiClient() const { return m_mdiClient; }
    WindowTabs& windowTabs() const { return *m_windowTabs; }
    QLabel* statusPane(int id) const;
    DocumentManager& documents() const { return m_documents; }
    const FrameState& state() const { return m_state; }

    // The menu bar in use: 128 with no source window, 129 while one is active.
    int currentMenuId() const { return m_currentMenu; }
    // Builds a popup of resource 159 (by position) for one showing; the caller owns it.
    QMenu* createPopup(int position, QWidget* parent = nullptr);
    // Shows a popup of resource 159 at the given screen point and waits until it closes.
    void trackPopup(int position, const QPoint& globalPosition);

    // Updates enabled and checked states of the given actions from the command route.
    void updateActions(const QList<QAction*>& actions);
    // The idle-time refresh: toolbar buttons and status panes.
    void refreshIdleState();

    void saveToolbarState();

    const CommandMap& commandMap() const override { return m_commands; }
    CommandMap& commands() { return m_commands; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the frame are opened as documents, one after the other.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createMenus();
    QMenu* buildMenu(const MenuItem& item, QWidget* parent);
    void prepareMenu(QMenu* menu);
    void createToolBars();
    void createStatusBar();
    void createShortcuts();
    void registerCommands();
    void switchMenuBar();
    void toggleBar(int barId);
    void fillRecentFiles(QMenu* menu, QAction* placeholder);

    FrameState m_state;
    DocumentManager& m_documents;
    CommandRouter& m_router;
    CommandMap m_commands;
    QHash<int, QAction*> m_actions;
    // The item text of each action in the menu that shows it, set when that menu opens.
    QHash<QMenu*, std::vector<std::pair<QAction*, QString>>> m_menuTexts;
    std::vector<QMenu*> m_menuBars[2];
    int m_currentMenu = 0;
    CMdiClient* m_mdiClient;
    WindowTabs* m_windowTabs = nullptr;
    QComboBox* m_findBox = nullptr;
    QTreeWidget* m_tree = nullptr;
    QHash<int, QToolBar*> m_toolBars;
    QHash<int, QLabel*> m_panes;
    std::vector<QAction*> m_recentActions;
};

/*
 * Builds and runs the main window around the area of document windows. The constructor makes one
 * QAction per command, which the menus and toolbars share, and the router executes what is chosen
 * there or by a key. Changes of window, document, clipboard, focus or bar ask the router for a
 * refresh, whose signal leads to refreshIdleState() for the buttons and status panes; a menu is
 * brought up to date when it opens. The bar layout is restored at construction and saved at
 * closing, where unsaved work is either kept for the next start or asked about.
 */
#include "mainframe/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>

#include "commands/CommandIcons.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/CommandTable.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/EditorFrameCommands.h"
#include "editor/HotExit.h"
#include "mainframe/FindBar.h"
#include "mainframe/FrameCommands.h"
#include "mainframe/LockKeyPanes.h"
#include "mainframe/WindowMenu.h"
#include "mainframe/WindowTabs.h"
#include "mainframe/WorkspaceTree.h"
#include "platform/ClipboardText.h"
#include "platform/Profile.h"
#include "platform/ProfileKeys.h"
#include "platform/ScreenFit.h"
#include "platform/UserDialogs.h"
#include "workspace/RecentWorkspaceCommands.h"
#include "workspace/RecentWorkspaces.h"
#include "workspace/WorkspaceCommands.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/WorkspaceFrameCommands.h"

namespace {

constexpr const char* kToolbarLayoutKey = "Layout";
// The toolkit's layout leaves out the status bar; whether it shows is kept beside it.
constexpr const char* kStatusBarShownKey = "StatusBar";

// The tree shows six items or so at this height.
constexpr int kTreeMinimumHeight = 120;

// The toolkit saves and finds a bar's place by its object name, so changing this pattern or a
// bar's id loses the places users have saved.
QString barName(int id) {
    return QString("bar%1").arg(id);
}

} // namespace

// The position is given in screen coordinates, as the popup menu opened from it needs them. The
// base class still gets every release.
void CMdiClient::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        emit rightButtonReleased(event->globalPosition().toPoint());
    QMdiArea::mouseReleaseEvent(event);
}

// Only watches: the base class handles the event first and its answer is returned unchanged. Title
// and modified mark are reported together because both show in a window's caption.
bool CMdiClient::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = QMdiArea::eventFilter(watched, event);
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange)
        emit windowMarksChanged();
    return handled;
}

// The steps depend on their order. Menus and toolbars look up the actions made by createActions(),
// restoreState() finds only bars that exist already, and refreshRequested is connected once the
// panes that refreshIdleState() writes to are there.
CMainFrame::CMainFrame(FrameState state, DocumentManager& documents, CommandRouter& router)
    : m_state(state), m_documents(documents), m_router(router), m_mdiClient(new CMdiClient) {
    setObjectName("CKeltoApp");
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QString(":/icons/vkelto-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // Child windows are always maximised, so the toolkit adds " - [caption]" of the active one,
    // as a desktop does for a maximised child window; "[*]" marks a modified document.
    setWindowTitle(QString("%1[*]").arg(UserDialogs::kApplicationTitle));
    // Tabs add the active one's caption in the same way.
    m_windowTabs = new WindowTabs(*m_mdiClient, *this);
    setAcceptDrops(true);
    m_mdiClient->setObjectName("MDIClient");
    // The frame takes ownership of the area here; it was created without a parent.
    setCentralWidget(m_mdiClient);
    m_documents.setMdiArea(m_mdiClient);
    m_documents.setStatusBar(statusBar());
    m_windowTabs->apply(ProfileKeys::tabbed.isSet());

    // 30 pixels in from each edge of the screen's free area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // A free area of 1920 x 1040 at (0, 0) gives a window of 1860 x 980 at (30, 30). A saved
        // layout moves the bars within it, and the fit to the screen comes last.
        setGeometry(area.x() + 30, area.y() + 30, area.width() - 60, area.height() - 60);
    }

    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    createShortcuts();
    registerCommands();
    new WorkspaceTree(*this, m_state.internalErrors, m_documents, m_router); // a child of the frame

    // Empty until a layout has been saved; the bars then stay where createToolBars() put them.
    const QByteArray layout =
        Profile::GetProfileBinary(ProfileKeys::kToolbarState, kToolbarLayoutKey);
    if (!layout.isEmpty())
        restoreState(layout);
    // With nothing saved the default of 1 shows the status bar.
    statusBar()->setVisible(
        Profile::GetProfileInt(ProfileKeys::kToolbarState, kStatusBarShownKey, 1) != 0);
    // A small or strongly scaled screen may leave less than the bars ask for.
    ScreenFit::fitOnScreen(*this);

    connect(m_mdiClient, &CMdiClient::rightButtonReleased, this,
            [this](const QPoint& at) { trackPopup(MenuResources::MdiClientPopup, at); });
    connect(m_mdiClient, &QMdiArea::subWindowActivated, this, [this] {
        switchMenuBar();
        m_router.scheduleRefresh();
    });
    connect(&m_documents, &DocumentManager::documentsChanged, this, [this] {
        switchMenuBar();
        m_router.scheduleRefresh();
    });
    connect(&m_documents, &DocumentManager::activeDocumentChanged, this,
            [this] { switchMenuBar(); });
    connect(&m_documents, &DocumentManager::modificationChanged, this, [this] {
        switchMenuBar();
        m_router.scheduleRefresh();
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, &m_router,
            &CommandRouter::scheduleRefresh);
    connect(qApp, &QApplication::focusChanged, &m_router, &CommandRouter::scheduleRefresh);
    // The requests above only schedule a refresh; the router's signal is what runs it.
    connect(&m_router, &CommandRouter::refreshRequested, this, &CMainFrame::refreshIdleState);
    // The connections above react to later changes only, so the menu bar is matched to the present
    // state once by hand.
    switchMenuBar();
}

CMainFrame::~CMainFrame() {
    // The manager is only referred to and can outlive the frame, so it must let go of the area and
    // the status bar before they are destroyed with it.
    m_documents.setMdiArea(nullptr);
    m_documents.setStatusBar(nullptr);
    // The menus are children, destroyed after the members: they must not report back here.
    for (QMenu* menu : m_menuTexts.keys())
        disconnect(menu, &QObject::destroyed, this, nullptr);
}

// Gives null for an id without an action; toolBar() and statusPane() do the same for theirs.
QAction* CMainFrame::action(int id) {
    return m_actions.value(id);
}

QToolBar* CMainFrame::toolBar(int barId) const {
    return m_toolBars.value(barId);
}

QLabel* CMainFrame::statusPane(int id) const {
    return m_panes.value(id);
}

void CMainFrame::createActions() {
    // One action per command serves every menu and toolbar that shows it, so enabling or checking
    // it once changes all of them. The id kept as its data is how updateActions() finds the
    // command's state again.
    for (const CommandInfo& info : CommandTable::all()) {
        auto* action = new QAction(this);
        action->setObjectName(QString("cmd%1").arg(info.id));
        action->setData(info.id);
        action->setStatusTip(CommandTable::prompt(info.id));
        const QString tip = CommandTable::toolTip(info.id);
        // Without a tip of its own the action keeps Qt's default, which is made from its text.
        if (!tip.isEmpty())
            action->setToolTip(tip);
        action->setIcon(commandIcon(info.id));
        // Disabled until updateActions() has asked the router for the command's state, so a button
        // cannot be used before its rule was consulted.
        action->setEnabled(false);
        const int id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { m_router.execute(id); });
        m_actions.insert(info.id, action);
    }
}

// Builds a menu and, by calling itself, its submenus, each owned by the menu above it. The texts
// are not set here but noted in m_menuTexts, because an action shared by several menus may read
// differently in each; prepareMenu() puts them in when the menu opens.
QMenu* CMainFrame::buildMenu(const MenuItem& item, QWidget* parent) {
    auto* menu = new QMenu(item.text, parent);
    auto& texts = m_menuTexts[menu];
    for (const MenuItem& child : item.children) {
        switch (child.kind) {
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Submenu:
            menu->addMenu(buildMenu(child, menu));
            break;
        case MenuItem::Kind::Command: {
            // The first id of a list stands for the whole list: WindowEntry1 adds the actions from
            // WindowEntry1 to WindowEntry9. This needs the ids of a list to follow one another
            // without gaps. The noted text is empty, as prepareMenu() supplies the real one.
            if (child.id == Cmd::RecentFile1 || child.id == Cmd::RecentWorkspace1 ||
                child.id == Cmd::WindowEntry1) {
                const int last = child.id == Cmd::RecentFile1        ? Cmd::RecentFile4
                                 : child.id == Cmd::RecentWorkspace1 ? Cmd::RecentWorkspace4
                                                                     : Cmd::WindowEntry9;
                for (int id = child.id; id <= last; ++id) {
                    menu->addAction(m_actions.value(id));
                    texts.emplace_back(m_actions.value(id), QString());
                }
                break;
            }
            QAction* action = m_actions.value(child.id);
            if (child.checked)
                action->setCheckable(true);
            if (child.radio) {
                // A radio entry joins a group found below the menu or starts one that the menu
                // owns. A QActionGroup is exclusive by default, so checking one entry clears the
                // others.
                auto* group = menu->findChild<QActionGroup*>();
                (group ? group : new QActionGroup(menu))->addAction(action);
            }
            menu->addAction(action);
            texts.emplace_back(action, child.text);
            break;
        }
        }
    }
    // Submenus are connected too, each by its own call, so a submenu is prepared when it opens and
    // not with its parent.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { prepareMenu(menu); });
    // Popups come and go. An entry left behind would keep a dangling key, and a new menu at the
    // same address would add its texts to the old ones.
    connect(menu, &QObject::destroyed, this, [this, menu] { m_menuTexts.remove(menu); });
    return menu;
}

// Brings a menu up to date before it is seen: first the noted texts, then the list entries that
// replace the empty ones, and last the enabled and checked states.
void CMainFrame::prepareMenu(QMenu* menu) {
    QList<QAction*> actions;
    for (const auto& [action, text] : m_menuTexts.value(menu)) {
        // Another menu may have given the shared action its own wording since this one was last
        // open.
        action->setText(text);
        actions << action;
    }
    // Entries of a recent list read "&1 path"; those beyond its end are hidden.
    auto showRecent = [this](int firstId, int count, const QStringList& paths) {
        // With two paths and four entries, the first two read "&1 ..." and "&2 ..." and the other
        // two are hidden. The path is filled in last, so a "%1" inside it is left as it is.
        for (int i = 0; i < count; ++i) {
            QAction* action = m_actions.value(firstId + i);
            if (i < paths.size())
                action->setText(QString("&%1 %2").arg(i + 1).arg(paths[i]));
            action->setVisible(i < paths.size());
        }
    };
    // The list is looked for by its first entry, so other menus skip the work of reading it.
    if (menu->actions().contains(m_actions.value(Cmd::RecentFile1))) {
        const QStringList files = m_documents.recentFiles();
        showRecent(Cmd::RecentFile1, ProfileKeys::kRecentFileCount, files);
        // showRecent() has just hidden every entry; the first is brought back as a placeholder so
        // that the list's place is not blank.
        if (files.isEmpty()) {
            m_actions.value(Cmd::RecentFile1)->setText("Recent File");
            m_actions.value(Cmd::RecentFile1)->setVisible(true);
        }
    }
    if (menu->actions().contains(m_actions.value(Cmd::RecentWorkspace1))) {
        const QStringList workspaces = RecentWorkspaces::list();
        showRecent(Cmd::RecentWorkspace1, ProfileKeys::kRecentWorkspaceCount, workspaces);
        // This entry takes the list's place while there are no recent workspaces.
        m_actions.value(Cmd::Grayed)->setVisible(workspaces.isEmpty());
    }
    if (menu->actions().contains(m_actions.value(Cmd::WindowEntry1)))
        WindowMenu::showEntries(*m_mdiClient, [this](int id) { return m_actions.value(id); });
    updateActions(actions);
}

void CMainFrame::createMenus() {
    // Both sets are built once and kept: index 0 without a document, index 1 for source windows.
    // switchMenuBar() picks by the same index.
    for (int index = 0; index < 2; ++index) {
        const int menuId = index == 0 ? MenuResources::kNoDocumentMenu : MenuResources::kSourceMenu;
        for (const MenuItem& top : MenuResources::menuBar(menuId)) {
            QMenu* menu = buildMenu(top, this);
            // The number is the menu's place in its bar, counted from 0, because the name is set
            // before the menu is added.
            menu->setObjectName(QString("menu%1_%2").arg(menuId).arg(m_menuBars[index].size()));
            m_menuBars[index].push_back(menu);
        }
    }
}

// Runs on every change of window or document, so it does work only where something differs. The
// modified mark comes before the early return, since it can change while the same menu bar stays.
void CMainFrame::switchMenuBar() {
    const int wanted =
        m_documents.activeView() ? MenuResources::kSourceMenu : MenuResources::kNoDocumentMenu;
    CKeltoDoc* active = m_documents.activeDocument();
    // Qt writes the caption to the window system again on every call, changed or not, and
    // this runs for every window a workspace opens.
    if (const bool modified = active && active->IsModified(); modified != isWindowModified())
        setWindowModified(modified);
    if (wanted == m_currentMenu)
        return;
    m_currentMenu = wanted;
    // clear() takes the menus off the bar without deleting them; the frame owns them, so they can
    // be put back at the next switch.
    menuBar()->clear();
    for (QMenu* menu : m_menuBars[wanted == MenuResources::kSourceMenu ? 1 : 0])
        menuBar()->addMenu(menu);
}

// Gives null for a position outside the table. The menu belongs to the given parent or else to the
// frame, and stays until that goes unless the caller releases it sooner, as trackPopup() does.
QMenu* CMainFrame::createPopup(int position, QWidget* parent) {
    const std::vector<MenuItem>& popups = MenuResources::popups();
    if (position < 0 || position >= static_cast<int>(popups.size()))
        return nullptr;
    QMenu* menu = buildMenu(popups[static_cast<size_t>(position)], parent ? parent : this);
    menu->setObjectName(QString("popup%1").arg(position));
    // Done here as well as on opening, so that a caller finds texts and states filled in before
    // the menu is shown.
    prepareMenu(menu);
    return menu;
}

void CMainFrame::trackPopup(int position, const QPoint& globalPosition) {
    QMenu* menu = createPopup(position);
    if (!menu)
        return;
    // The popup is loaded for one showing and released afterwards.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns while the menu is still open, so the menu cannot be deleted here. When it
    // goes, its destroyed signal also removes its entry from m_menuTexts.
    menu->popup(globalPosition);
}

void CMainFrame::createToolBars() {
    // A bar's buttons by their commands, kSeparator where a gap divides them.
    constexpr int kSeparator = 0;
    // Makes a bar with its buttons and enters it in m_toolBars, but does not place it;
    // addToolBar() does that below. 0 is free to mark a gap only as long as no command has that
    // id.
    auto makeBar = [this](int id, const QString& title, const std::vector<int>& buttons) {
        auto* bar = new QToolBar(title, this);
        bar->setObjectName(barName(id));
        bar->setIconSize(QSize(16, 15));
        for (int button : buttons) {
            if (button == kSeparator)
                bar->addSeparator();
            else
                bar->addAction(m_actions.value(button));
        }
        m_toolBars.insert(id, bar);
        return bar;
    };

    QToolBar* buttonBar =
        makeBar(ButtonBarId, "Button toolbar",
                {Cmd::FileNew,      Cmd::FileOpen, Cmd::FileSave,    Cmd::SaveAll,  kSeparator,
                 Cmd::EditCut,      Cmd::EditCopy, Cmd::EditPaste,   kSeparator,    Cmd::Print,
                 Cmd::PrintPreview, kSeparator,    Cmd::EditUndo,    Cmd::EditRedo, kSeparator,
                 Cmd::Refresh,      kSeparator,    Cmd::CheckSyntax, Cmd::Assemble, Cmd::Build,
                 Cmd::Execute,      kSeparator,    Cmd::BuildWindow, kSeparator,    Cmd::About,
                 Cmd::ContextHelp});
    buttonBar->setMinimumHeight(32);

    QToolBar* findBar = makeBar(FindBarId, "Find toolbar", {Cmd::FindNow});
    findBar->setMinimumHeight(32);
    findBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_findBox = new FindBox;
    m_findBox->setObjectName("findBox");
    // Find Now's enable rule reads the box: each edit asks for the idle refresh.
    connect(m_findBox, &QComboBox::editTextChanged, &m_router, &CommandRouter::scheduleRefresh);
    // The bar wraps the box in a widget action, which refreshIdleState() must leave out.
    findBar->addWidget(m_findBox);
    findBar->addAction(m_actions.value(Cmd::DetailedFind));
    findBar->addAction(m_actions.value(Cmd::EditFind));
    // In a crowded row the bar keeps the room for its buttons and the narrowest find box, so
    // the row takes the room from the buttons of the other bars and the box stays in reach.
    findBar->setMinimumWidth(findBar->sizeHint().width() - m_findBox->sizeHint().width() +
                             m_findBox->minimumSizeHint().width());

    QToolBar* insertBar = makeBar(InsertBarId, "Insert toolbar",
                                  {Cmd::InsertFileAsText, Cmd::CommentBlock, Cmd::InsertSignature});
    insertBar->setMinimumHeight(32);
    insertBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);

    QToolBar* treeBar = makeBar(TreeBarId, "Tree toolbar", {});
    treeBar->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    m_tree = new QTreeWidget;
    m_tree->setObjectName("tree");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setDragEnabled(false);
    // 500 pixels high where there is room; on a small screen it gives way down to a few items.
    m_tree->setFixedWidth(200);
    m_tree->setMinimumHeight(kTreeMinimumHeight);
    m_tree->setMaximumHeight(500);
    // Lets the height follow the bar between the two limits: 300 pixels of room give a tree of
    // 300, and 900 give 500.
    m_tree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    treeBar->addWidget(m_tree);
    treeBar->addAction(m_actions.value(Cmd::TreePicture));
    // The picture below the tree spans the tree's width, at the size it is drawn at.
    treeBar->setIconSize(QSize(196, 60));

    // These are the default places, in order from the left along the top; a saved layout is
    // applied over them later.
    addToolBar(Qt::TopToolBarArea, buttonBar);
    addToolBar(Qt::TopToolBarArea, findBar);
    addToolBar(Qt::TopToolBarArea, insertBar);
    addToolBar(Qt::LeftToolBarArea, treeBar);
    // The check marks of the toggle commands read the bars' visibility, which can also change
    // without those commands, as through the toolkit's own menu of bars.
    for (QToolBar* bar : m_toolBars)
        connect(bar, &QToolBar::visibilityChanged, &m_router, &CommandRouter::scheduleRefresh);
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(barName(StatusBarId));
    auto addPane = [this, bar](int id, const QString& widest) {
        auto* pane = new QLabel;
        pane->setObjectName(QString("pane%1").arg(id));
        // Room for the widest text expected and 8 pixels more, so that the panes do not shift as
        // their texts change. A longer text still widens its pane.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(widest) + 8);
        pane->setAlignment(Qt::AlignCenter);
        // Permanent widgets stay in sight while a message is shown; ordinary ones would be covered
        // by it.
        bar->addPermanentWidget(pane);
        m_panes.insert(id, pane);
    };
    addPane(Cmd::ProcedurePane, "ProcedureName");
    addPane(Cmd::SelectionPane, "Sel 99999");
    addPane(Cmd::LineCountPane, "99999 lines");
    addPane(Cmd::CaretPane, "Ln ????, Col ???");
    addPane(Cmd::LineEndPane, "CR LF");
    addPane(Cmd::EncodingPane, "UTF-8 BOM");
    addPane(Cmd::OverwritePane, "OVR");
    addPane(Cmd::ModifiedPane, "MOD");
    addPane(Cmd::CapsLockPane, "CAP");
    addPane(Cmd::NumLockPane, "NUM");
    new LockKeyPanes(*m_panes.value(Cmd::CapsLockPane), *m_panes.value(Cmd::NumLockPane), this);
    bar->showMessage(CommandTable::kIdlePrompt);
    // An empty message means that the last one ended or was cleared. Showing the prompt emits the
    // signal again, this time with a text, so it does not loop.
    connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& message) {
        if (message.isEmpty())
            bar->showMessage(CommandTable::kIdlePrompt);
    });
}

// Keys are gathered from both tables without repeats, because Qt does not emit activated() for a
// key that two shortcuts of one window share. Which command a key means is settled only when it is
// pressed, by whether a view is active then.
void CMainFrame::createShortcuts() {
    // One shortcut per key; table 129 is consulted first while a source window is active.
    QList<QKeySequence> keys;
    for (int table : {MenuResources::kSourceMenu, MenuResources::kNoDocumentMenu})
        for (const Accelerator& accelerator : MenuResources::accelerators(table))
            if (!keys.contains(accelerator.keys))
                keys << accelerator.keys;
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            auto lookup = [&key](int table) {
                for (const Accelerator& accelerator : MenuResources::accelerators(table))
                    if (accelerator.keys == key)
                        return accelerator.id;
                // 0 stands for a key that is not in the table.
                return 0;
            };
            // A key in both tables runs the source table's command while a view is active and the
            // other one's otherwise. A key found only in the source table does nothing without a
            // view.
            int id = m_documents.activeView() ? lookup(MenuResources::kSourceMenu) : 0;
            if (id == 0)
                id = lookup(MenuResources::kNoDocumentMenu);
            if (id != 0)
                m_router.execute(id);
        });
    }
}

void CMainFrame::toggleBar(int barId) {
    // The status bar is kept by the main window itself and is not in m_toolBars. An unknown id
    // gives null and is ignored.
    QWidget* bar = barId == StatusBarId ? static_cast<QWidget*>(statusBar()) : toolBar(barId);
    if (bar)
        bar->setVisible(!bar->isVisible());
}

void CMainFrame::registerCommands() {
    // Makes the check rule for one bar. The bar is looked up at each call, and the id is copied
    // into the rule because the rule outlives this method.
    auto visible = [this](int barId) {
        return [this, barId] {
            QWidget* bar =
                barId == StatusBarId ? static_cast<QWidget*>(statusBar()) : toolBar(barId);
            return bar && bar->isVisible();
        };
    };
    auto toggle = [this](int barId) { return [this, barId] { toggleBar(barId); }; };
    // Asked each time, so the arranging commands follow a switch between tabs and windows.
    auto separateWindows = [this] { return !m_windowTabs->isTabbed(); };
    auto never = [] { return false; };
    m_commands.on(Cmd::ToggleFindBar, toggle(FindBarId), {}, visible(FindBarId))
        .on(Cmd::ToggleInsertBar, toggle(InsertBarId), {}, visible(InsertBarId))
        .on(Cmd::ToggleTreeBar, toggle(TreeBarId), {}, visible(TreeBarId))
        .on(Cmd::ToggleButtonBar, toggle(ButtonBarId), {}, visible(ButtonBarId))
        .on(Cmd::ToggleStatusBar, toggle(StatusBarId), {}, visible(StatusBarId))
        .on(
            Cmd::PreviousWindow, [] {}, never)
        .on(
            Cmd::NextWindow, [] {}, never)
        .on(
            Cmd::NewFromClipboard,
            [this] {
                // The new document comes first, so the text goes into the view that is active
                // afterwards. When there is none, nothing is inserted.
                m_router.execute(Cmd::FileNew);
                if (CKeltoView* view = m_documents.activeView())
                    view->ReplaceSel(QApplication::clipboard()->text());
            },
            [] { return ClipboardText::available(); })
        .on(Cmd::ClearClipboard, [] { QApplication::clipboard()->clear(); })
        .on(Cmd::SaveToolbarSettings, [this] { saveToolbarState(); })
        .on(Cmd::DeleteRegistry,
            [this] {
                // OK only sets a flag for the exit; nothing is deleted here, and Cancel leaves the
                // flag as it was.
                if (UserDialogs::message("By pressing the OK button, VKELTO will delete the\n"
                                         "Registry key for VKELTO when you exit VKELTO",
                                         UserDialogs::Icon::Warning,
                                         UserDialogs::Buttons::OkCancel) == UserDialogs::Answer::Ok)
                    m_state.deleteProfileOnExit = true;
            })
        // Tabs cannot be arranged.
        .on(
            Cmd::Cascade, [this] { m_mdiClient->cascadeSubWindows(); }, separateWindows)
        .on(
            Cmd::Tile, [this] { m_mdiClient->tileSubWindows(); }, separateWindows)
        .on(
            Cmd::ArrangeIcons, [this] { m_mdiClient->tileSubWindows(); }, separateWindows)
        // There are no split windows, so the pane commands have nothing to switch to.
        .on(Cmd::NextPane, [] {})
        .on(Cmd::PreviousPane, [] {});
    // The window, editor, workspace, find and symbol commands go into the same map as the frame's
    // own.
    WindowMenu::registerCommands(m_commands, *m_mdiClient);
    FrameCommands::registerEditorFrameCommands(m_commands, m_state.colouring, m_documents);
    connect(&m_documents, &DocumentManager::tabbedWindowsChosen, this,
            [this](bool tabbed) { windowTabs().apply(tabbed); });
    // "Open..." of the tree's popup and a double click in the tree; always available.
    m_commands.on(Cmd::TreeOpen, [this] {
        // Looked up when the command runs, since the constructor creates the tree only after
        // registerCommands() has returned.
        if (auto* tree = findChild<WorkspaceTree*>())
            tree->OpenSelectedEntry();
    });
    FrameCommands::registerWorkspaceFrameCommands(m_commands, m_state.workspace, m_documents);
    FrameCommands::registerFindFrameCommands(*this, m_commands);
    FrameCommands::registerSymbolFrameCommands(*this, m_commands);
    FrameCommands::registerRecentWorkspaceFrameCommands(m_commands, m_state.workspace, m_documents);
}

// Copies the router's answers to the actions, with a single pass object for the whole list. It
// serves both the toolbars and an opening menu.
void CMainFrame::updateActions(const QList<QAction*>& actions) {
    const CommandRouter::Pass pass(m_router);
    for (QAction* action : actions) {
        const CommandRouter::State state = pass.state(action->data().toInt());
        action->setEnabled(state.enabled);
        // An action becomes checkable the first time its command reports checked and stays so,
        // which lets a later unchecked state clear the mark. Plain commands never get a check box.
        if (action->isCheckable() || state.checked) {
            action->setCheckable(true);
            action->setChecked(state.checked);
        }
    }
}

// Covers what is in sight all the time: toolbar buttons, status panes and the modified mark. Menu
// entries without a button wait for prepareMenu().
void CMainFrame::refreshIdleState() {
    QList<QAction*> actions;
    for (QToolBar* bar : m_toolBars)
        for (QAction* action : bar->actions())
            // The tree and the find box sit in their bars through widget actions, which are
            // no commands; disabling them would disable those controls.
            if (!qobject_cast<QWidgetAction*>(action))
                actions << action;
    updateActions(actions);
    const QString caret =
        m_state.caret.caretLine < 1000 ? QString("Line %1, Col %2") : QString("Ln %1, Col %2");
    m_panes.value(Cmd::CaretPane)
        ->setText(caret.arg(m_state.caret.caretLine).arg(m_state.caret.caretColumn));
    m_panes.value(Cmd::ModifiedPane)->setText(m_state.caret.docModifiedFlag ? "MOD" : "UNM");
    m_panes.value(Cmd::ProcedurePane)
        ->setText(m_documents.activeView() ? m_state.caret.procedure : QString());
    CKeltoDoc* active = m_documents.activeDocument();
    // These describe the active document; without one they stay empty.
    const CaretStatus& status = m_state.caret;
    // A selection of 12 reads "Sel 12" and none leaves the pane empty; one line reads "1 line",
    // two read "2 lines".
    const std::pair<int, QString> documentPanes[] = {
        {Cmd::SelectionPane,
         status.selectionLength > 0 ? QString("Sel %1").arg(status.selectionLength) : QString()},
        {Cmd::LineCountPane,
         QString(status.lineCount == 1 ? "%1 line" : "%1 lines").arg(status.lineCount)},
        {Cmd::LineEndPane, status.lineEnd},
        {Cmd::EncodingPane, status.encoding},
        {Cmd::OverwritePane, status.overtype ? "OVR" : "INS"}};
    for (const auto& [id, text] : documentPanes)
        m_panes.value(id)->setText(active ? text : QString());
    // Setting the mark, even to what it was, writes the caption to the window system.
    const bool modified = active && m_state.caret.docModifiedFlag;
    if (modified != isWindowModified())
        setWindowModified(modified);
}

// Writes the two values that the constructor reads back, under the same keys.
void CMainFrame::saveToolbarState() {
    Profile::WriteProfileBinary(ProfileKeys::kToolbarState, kToolbarLayoutKey, saveState());
    // isHidden() tells only whether the bar itself was hidden. isVisible() would also be false
    // while the whole frame is not shown, and the bar would be missing at the next start.
    Profile::WriteProfileInt(ProfileKeys::kToolbarState, kStatusBarShownKey,
                             statusBar()->isHidden() ? 0 : 1);
}

// Tries to close without questions when hot exit is on, and otherwise asks about the workspace and
// then the documents. The frame closes only when the event is accepted.
void CMainFrame::closeEvent(QCloseEvent* event) {
    // The layout is saved even when closing is then cancelled.
    saveToolbarState();
    // Hot exit asks nothing. The workspace, as the usual convention of hot exit has it, is not
    // asked about either: it comes back at the next start as it was left, with its unsaved
    // changes still unsaved. When the session cannot be kept, the usual questions follow.
    if (ProfileKeys::hotexit.isSet()) {
        RecoverySession session;
        // Without an open workspace the session keeps its default values, and only the documents
        // matter.
        if (const WorkspaceState& workspace = m_state.workspace; workspace.workspace.isOpen()) {
            session.workspacePath = WorkspaceFile::SavePath(workspace);
            session.workspaceModified = workspace.workspaceModified;
            // The record is taken from memory and not from the file, so it holds the changes that
            // were not saved.
            session.workspaceRecord = workspace.workspace.bytes();
        }
        QString failure;
        if (HotExit::closeKeepingSession(m_documents, session, &failure)) {
            event->accept();
            return;
        }
        // The close goes on from here with the questions, and the message tells the user why they
        // appear.
        statusBar()->showMessage(
            QString("The windows cannot be kept for the next start: %1").arg(failure));
    }
    // The workspace is asked about first, so that Cancel there leaves every window open.
    if (!WorkspaceCommands::SaveModifiedWorkspace(m_state.workspace) ||
        !m_documents.CloseAllDocuments()) {
        // When the first question is cancelled, the documents are not asked about at all. A
        // refusal at either step keeps the frame open.
        event->ignore();
        return;
    }
    event->accept();
}

namespace {

// Gives the paths of local files only: two files dropped with a web link give two paths. Missing
// data or data without addresses gives an empty list.
QStringList droppedFiles(const QMimeData* data) {
    QStringList files;
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

} // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only after the drag was accepted on entering, so text or web links alone
    // are turned away here.
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    // Read again, as nothing is kept from the entering event.
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Files are opened one by one in the order they were dropped.
    for (const QString& file : files)
        m_documents.OpenDocumentFile(file);
}

/*
 * Builds the program's menu bars, context popups and shortcut tables as plain data. Small helpers
 * make one item each, the builders nest them into trees, and three accessors keep each finished
 * tree in a function-local static that is built on first use. A menu item and a shortcut meet only
 * through the command number: the text after a tab merely shows a key, while the binding itself is
 * an entry in an accelerator table. The accessors return const references, so state that changes
 * at run time has to live elsewhere.
 */
#include "commands/MenuResources.h"

namespace {

MenuItem cmd(const char* text, int id) {
    MenuItem item;
    item.text = text;
    item.id = id;
    return item;
}
MenuItem grayed(const char* text, int id) {
    MenuItem item = cmd(text, id);
    item.grayed = true;
    return item;
}
MenuItem checked(const char* text, int id) {
    MenuItem item = cmd(text, id);
    item.checked = true;
    return item;
}
// Starts from checked(), so the item carries both flags. Both line-ending choices in buildMenu129
// are made this way, so the table alone does not say which is in force.
MenuItem radio(const char* text, int id) {
    MenuItem item = checked(text, id);
    item.radio = true;
    return item;
}
// Only the kind is set: a separator has an empty text and number 0, the number sub() gives a
// submenu too, so 0 never identifies a command here.
MenuItem sep() {
    MenuItem item;
    item.kind = MenuItem::Kind::Separator;
    return item;
}
MenuItem sub(const char* text, std::vector<MenuItem> children) {
    // The values go in by position: kind, text, number, grayed, checked, radio, children. A field
    // added to MenuItem or moved within it has to be matched here, since two swapped bool fields
    // would still compile.
    return MenuItem{MenuItem::Kind::Submenu, text, 0, false, false, false, std::move(children)};
}

// The last workspaces opened or saved (33010 stands for the four entries, as 57616 does for
// the recent files); the grayed item stands in while there are none.
MenuItem recentWorkspacesMenu() {
    // Shared by the File menu of 128 and the Workspace menu of 129. The list holds both the
    // placeholder and the entry, whatever the number of workspaces.
    return sub("Recent Workspac&es...",
               {grayed("(No Recent Workspaces)", 65535), cmd("Recent Workspace", 33010)});
}

// Returned by value, so each menu bar extends its own copy of these five items for its View menu.
std::vector<MenuItem> viewToolbarItems() {
    return {cmd("&Button Toolbar", 59392), cmd("&Find Toolbar", 32849),
            cmd("&Insert Toolbar", 32867), cmd("&Tree Toolbar", 32850), cmd("&Status Bar", 59393)};
}

MenuItem specialMenu() {
    return sub("&Special", {cmd("Clear &Clipboard", 32871), cmd("Save &Toolbar Settings", 32872),
                            cmd("Delete VKELTO from &registry", 32876)});
}

MenuItem internetMenu(const char* title, const char* downloadText) {
    return sub(title, {cmd("KELTO &News", 32788), cmd(downloadText, 32789),
                       cmd("&Vandrell Software", 32790), cmd("&Subscribe to Newsletter", 32858),
                       sep(), cmd("Check &Version", 32857)});
}

// Each element is one top-level menu, in bar order. This bar offers no Save or Undo, though table
// 128 binds Ctrl+S and Ctrl+Z, since that table also serves while menu 129 is shown.
std::vector<MenuItem> buildMenu128() {
    std::vector<MenuItem> view = viewToolbarItems();
    view.push_back(sep());
    view.push_back(cmd("&Editor Properties", 32778));
    return {
        sub("&File", {cmd("&New\tCtrl+N", 57600), cmd("New &from clipboard", 32870),
                      cmd("&Open...\tCtrl+O", 57601), cmd("Open &Binary File", 32868), sep(),
                      cmd("New Workspace", 32801), cmd("Open Workspace", 32772), sep(),
                      cmd("P&rint Setup...", 57606), sep(), recentWorkspacesMenu(), sep(),
                      grayed("Recent File", 57616), sep(), cmd("E&xit", 57665)}),
        sub("&View", view),
        specialMenu(),
        internetMenu("&Internet", "&Download KELTO"),
        sub("&Help", {cmd("&Help Topics", 57667), sep(), cmd("&About kelto...", 57664)}),
    };
}

std::vector<MenuItem> buildMenu129() {
    std::vector<MenuItem> view = viewToolbarItems();
    // Properties has to stay the last element here, because the symbol block goes in at end() - 1.
    // The five toolbar items and these 21 make 26, so Properties is at index 25; the six symbol
    // entries then take 25 to 30 and push it to 31. An item appended after Properties would be cut
    // off from it by that block.
    view.insert(view.end(), {sep(),
                             sub("Output", {cmd("&Build", 32777), cmd("&Debug", 32780),
                                            cmd("&Listing", 32804)}),
                             cmd("&Editor Properties", 32778),
                             sep(),
                             checked("&Wordwrap", 32809),
                             checked("Formattin&g", 32861),
                             cmd("Refres&h\tF5", 32806),
                             checked("Line &Numbers", 33000),
                             sep(),
                             cmd("&Zoom In\tCtrl++", 33001),
                             cmd("Zoom O&ut\tCtrl+-", 33002),
                             cmd("N&ormal Size\tCtrl+0", 33003),
                             sep(),
                             checked("Show Build &Marks", 33050),
                             cmd("&Clear Build Marks", 33051),
                             cmd("Ne&xt Build Mark\tF4", 33052),
                             cmd("Pre&vious Build Mark\tShift+F4", 33053),
                             sep(),
                             sub("&Line Endings", {radio("&CR LF", 33141), radio("&LF", 33142)}),
                             sep(),
                             cmd("&Properties\tAlt+Enter", 32779)});
    // The symbols of the program: their pane and the moves between definitions and uses, ahead
    // of Properties.
    view.insert(view.end() - 1,
                {checked("S&ymbols", 33100), cmd("Go to &Definition\tF12", 33101),
                 cmd("Find &References\tShift+F12", 33104), cmd("Go Bac&k\tAlt+Left", 33102),
                 cmd("Go Forw&ard\tAlt+Right", 33103), sep()});
    // A command may stand in several menus under one number: 57602 is Close in File and Close
    // Window in Window. A changed number has to reach each of them, the popups and the accelerator
    // tables. Keys shown here need not be bound in table 129: Ctrl+Z, F3 and Ctrl+H come from
    // table 128.
    return {
        sub("&File",
            {cmd("&New\tCtrl+N", 57600), cmd("&Open...\tCtrl+O", 57601),
             cmd("Open &Binary File", 32868), cmd("&Close\tCtrl+W", 57602), cmd("Close All", 32812),
             cmd("&Save\tCtrl+S", 57603), cmd("Save &As...", 57604), cmd("Save A&ll", 32774), sep(),
             cmd("&Print...\tCtrl+P", 57607), cmd("Print Pre&view", 57609),
             cmd("P&rint Setup...", 57606), sep(), grayed("Recent File", 57616), sep(),
             cmd("E&xit", 57665)}),
        sub("&Edit", {cmd("&Undo\tCtrl+Z", 57643),
                      cmd("&Redo\tCtrl+Y", 57644),
                      sep(),
                      cmd("Cu&t\tCtrl+X", 57635),
                      cmd("&Copy\tCtrl+C", 57634),
                      cmd("&Paste\tCtrl+V", 57637),
                      cmd("&Delete\tDel", 57632),
                      cmd("Select A&ll\tCtrl+A", 57642),
                      sep(),
                      cmd("&Find...\tCtrl+F", 57636),
                      cmd("F&ind Next\tF3", 57640),
                      cmd("R&eplace\tCtrl+H", 57641),
                      sep(),
                      cmd("Complete W&ord\tCtrl+Space", 33120),
                      sep(),
                      cmd("Go  to...", 32820),
                      sub("&Bookmarks", {cmd("&Insert", 32824), cmd("&Delete", 32825), sep(),
                                         cmd("&Next Bookmark\tF2", 33004),
                                         cmd("&Previous Bookmark\tShift+F2", 33005),
                                         cmd("&Clear All Bookmarks", 33006)}),
                      sep(),
                      cmd("Make Selection Upper\tCtrl+Shift+U", 32817),
                      cmd("Make Selection Lower\tCtrl+U", 32818),
                      cmd("View &Whitespaces", 32819),
                      cmd("Toggle Co&mment\tCtrl+/", 33140)}),
        sub("&View", view),
        sub("&Insert", {cmd("&File as Text", 32813), sep(), cmd("&Comment Block", 32854),
                        cmd("Insert &Signature", 32862)}),
        sub("Wor&kspace",
            {cmd("&New Workspace", 32801), cmd("Open &Workspace", 32772),
             cmd("Save Workspace", 32775), cmd("Close Wor&kspace", 32773), sep(),
             cmd("&Add new file to workspace", 32781), cmd("&Insert file(s) into workspace", 32875),
             cmd("&Remove file from workspace", 32782), sep(), cmd("Workspace &settings...", 32783),
             sep(), recentWorkspacesMenu()}),
        sub("&Make", {cmd("&Settings", 32800), sep(), cmd("Check S&yntax\tF7", 32785),
                      cmd("&Assemble\tF8", 32784), cmd("&Build\tF9", 32786), sep(),
                      cmd("&Execute...\tF10", 32795)}),
        sub("&Tools", {cmd("&Dump", 32873)}),
        specialMenu(),
        sub("&Window", {cmd("Close &Window", 57602), cmd("Close Al&l", 32812), sep(),
                        cmd("Pre&vious Window", 32851), cmd("Ne&xt Window", 32852), sep(),
                        cmd("&Cascade", 57650), cmd("&Tile", 57651), cmd("&Arrange Icons", 57649),
                        // 33150 stands for the nine entries of the open windows.
                        sep(), cmd("Window", 33150), cmd("&More Windows...", 33161)}),
        internetMenu("I&nternet", "&Download Page"),
        sub("&Help", {cmd("&Help Topics", 57667), cmd("Help on &Item", 32826),
                      cmd("&Tip of the day", 32814), sep(), cmd("&About kelto...", 57664)}),
    };
}

// The position of a popup is its identity: CtrlPopup = 2 means the third element, Ctrl. Inserting
// or reordering popups means changing the Popup enum to match. One number may have another text
// here than in the menu bar: 57632 is Clear here and Delete in Edit, and 32850 is Hide here and
// Tree Toolbar in View.
std::vector<MenuItem> buildPopups() {
    return {
        sub("standard", {cmd("&New", 57600),
                         cmd("Cl&ose", 57602),
                         sep(),
                         cmd("Previous", 32851),
                         cmd("Next", 32852),
                         sep(),
                         cmd("Cu&t", 57635),
                         cmd("&Copy", 57634),
                         cmd("&Paste", 57637),
                         cmd("Cl&ear", 57632),
                         cmd("Select &All", 57642),
                         sep(),
                         cmd("&Lowercase", 32818),
                         cmd("&Uppercase", 32817),
                         sep(),
                         cmd("&Insert file here", 32813),
                         cmd("Insert &Bookmark", 32824),
                         cmd("Delete Boo&kmark", 32825),
                         cmd("Ne&xt Bookmark\tF2", 33004),
                         cmd("Pre&vious Bookmark\tShift+F2", 33005),
                         cmd("Clear All Bookmark&s", 33006),
                         sep(),
                         cmd("Properties\tAlt+Enter", 32779)}),
        sub("Shift", {cmd("Help on item", 32826)}),
        sub("Ctrl", {cmd("Editor Properties", 32778), cmd("&Refresh\tF5", 32806),
                     checked("Formattin&g", 32861), sep(), checked("&Wordwrap", 32809)}),
        sub("Shift+Ctrl", {cmd("Shift+Ctrl+Right Click", 32828)}),
        sub("MDIClient", {cmd("&New", 57600), cmd("&Open", 57601), cmd("Close &All", 32812), sep(),
                          cmd("&Editor Properties", 32778)}),
        sub("TreeBack", {cmd("Hide", 32850)}),
        sub("TreeItemBold", {cmd("Insert File..", 32781), sep(), cmd("Hide...", 32850)}),
        sub("TreeItem",
            {cmd("Open...", 32848), cmd("&Close", 32855), sep(), cmd("Hide...", 32850)}),
    };
}

// Makes a sequence of a single key press with its modifiers. Qt::CTRL | Qt::Key_N already yields a
// QKeyCombination; callers wrap a bare key in one.
QKeySequence keys(QKeyCombination combination) {
    return QKeySequence(combination);
}

// Several keys can lead to one command: Ctrl+Z and Alt+Backspace both give 57643, Ctrl+X and
// Shift+Delete both give 57635. No key appears twice, so the order of the entries does not decide
// between commands.
std::vector<Accelerator> buildAccelerators128() {
    return {
        {keys(Qt::CTRL | Qt::Key_N), 57600},        {keys(Qt::CTRL | Qt::Key_O), 57601},
        {keys(Qt::CTRL | Qt::Key_S), 57603},        {keys(Qt::CTRL | Qt::Key_P), 57607},
        {keys(Qt::CTRL | Qt::Key_Z), 57643},        {keys(Qt::ALT | Qt::Key_Backspace), 57643},
        {keys(Qt::CTRL | Qt::Key_X), 57635},        {keys(Qt::SHIFT | Qt::Key_Delete), 57635},
        {keys(Qt::CTRL | Qt::Key_C), 57634},        {keys(Qt::CTRL | Qt::Key_Insert), 57634},
        {keys(Qt::CTRL | Qt::Key_V), 57637},        {keys(Qt::SHIFT | Qt::Key_Insert), 57637},
        {keys(Qt::CTRL | Qt::Key_A), 57642},        {keys(Qt::CTRL | Qt::Key_F), 57636},
        {keys(QKeyCombination(Qt::Key_F3)), 57640}, {keys(Qt::CTRL | Qt::Key_H), 57641},
        {keys(Qt::ALT | Qt::Key_Return), 57860},    {keys(QKeyCombination(Qt::Key_F1)), 57670},
        {keys(Qt::SHIFT | Qt::Key_F1), 57669},      {keys(QKeyCombination(Qt::Key_F6)), 57680},
        {keys(Qt::SHIFT | Qt::Key_F6), 57681},      {keys(QKeyCombination(Qt::Key_Escape)), 32768},
    };
}

// As this table is consulted before 128, a key bound in both takes its number from here. The
// numbers differ for Alt+Return alone, 32779 here against 57860 there; shared keys such as Ctrl+N
// repeat the same number, and Ctrl+C or Ctrl+V are left to 128. Ctrl+Plus and Ctrl+Equal both give
// 33001, so zooming in needs no Shift on layouts where plus is the shifted equals key.
std::vector<Accelerator> buildAccelerators129() {
    return {
        {keys(Qt::CTRL | Qt::Key_N), 57600},
        {keys(Qt::CTRL | Qt::Key_O), 57601},
        {keys(Qt::CTRL | Qt::Key_S), 57603},
        {keys(Qt::CTRL | Qt::Key_P), 57607},
        {keys(Qt::CTRL | Qt::Key_W), 57602},
        {keys(Qt::ALT | Qt::Key_Return), 32779},
        {keys(Qt::CTRL | Qt::Key_U), 32818},
        {keys(Qt::CTRL | Qt::SHIFT | Qt::Key_U), 32817},
        {keys(Qt::CTRL | Qt::Key_Up), 32807},
        {keys(Qt::CTRL | Qt::Key_Down), 32808},
        {keys(QKeyCombination(Qt::Key_F1)), 57670},
        {keys(Qt::SHIFT | Qt::Key_F1), 57669},
        {keys(QKeyCombination(Qt::Key_F2)), 33004},
        {keys(Qt::SHIFT | Qt::Key_F2), 33005},
        {keys(QKeyCombination(Qt::Key_F5)), 32806},
        {keys(QKeyCombination(Qt::Key_F6)), 57680},
        {keys(Qt::SHIFT | Qt::Key_F6), 57681},
        {keys(QKeyCombination(Qt::Key_F7)), 32785},
        {keys(QKeyCombination(Qt::Key_F8)), 32784},
        {keys(QKeyCombination(Qt::Key_F9)), 32786},
        {keys(QKeyCombination(Qt::Key_F10)), 32795},
        {keys(QKeyCombination(Qt::Key_F4)), 33052},
        {keys(Qt::SHIFT | Qt::Key_F4), 33053},
        {keys(QKeyCombination(Qt::Key_Escape)), 32768},
        {keys(Qt::CTRL | Qt::Key_Plus), 33001},
        {keys(Qt::CTRL | Qt::Key_Equal), 33001},
        {keys(Qt::CTRL | Qt::Key_Minus), 33002},
        {keys(Qt::CTRL | Qt::Key_0), 33003},
        {keys(Qt::CTRL | Qt::Key_Slash), 33140},
        {keys(Qt::CTRL | Qt::Key_Space), 33120},
        {keys(QKeyCombination(Qt::Key_F12)), 33101},
        {keys(Qt::SHIFT | Qt::Key_F12), 33104},
        {keys(Qt::ALT | Qt::Key_Left), 33102},
        {keys(Qt::ALT | Qt::Key_Right), 33103},
    };
}

} // namespace

// Both bars are built on the first call, whichever is asked for, and the reference stays valid
// until the program's statics are destroyed. A number other than 129 gives menu 128 without any
// error.
const std::vector<MenuItem>& MenuResources::menuBar(int menuId) {
    static const std::vector<MenuItem> menu128 = buildMenu128();
    static const std::vector<MenuItem> menu129 = buildMenu129();
    return menuId == kSourceMenu ? menu129 : menu128;
}

// Index the result with a Popup value; valid positions are 0 to 7.
const std::vector<MenuItem>& MenuResources::popups() {
    static const std::vector<MenuItem> popups = buildPopups();
    return popups;
}

// The test uses kSourceMenu because menu 129 and accelerator table 129 share their number. Other
// values, 0 included, fall back to table 128.
const std::vector<Accelerator>& MenuResources::accelerators(int tableId) {
    static const std::vector<Accelerator> table128 = buildAccelerators128();
    static const std::vector<Accelerator> table129 = buildAccelerators129();
    return tableId == kSourceMenu ? table129 : table128;
}

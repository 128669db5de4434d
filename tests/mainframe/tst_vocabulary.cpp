/*
 * Checks the running main frame against literal tables of menu lines, popup lines, command texts
 * and shortcut keys. The helpers turn live menus into lines of the same notation, so a whole menu
 * bar, or the popups together, is compared as one list. Tests that need the program create a
 * StartedApp before they use the route or the documents, while the accelerator table tests read
 * MenuResources alone. Several tests run FileNew, which brings menu 129 in place of 128, and only
 * then read the menus or actions.
 */
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandRouter.h"
#include "commands/CommandTable.h"
#include "commands/MenuResources.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "mainframe/CMainFrame.h"

namespace {

// The text is split at its first line break: what stands before it is the prompt, what follows is
// the tool tip. A text without a break, such as that of 33010, expects an empty tool tip, and
// nullptr expects both to be empty.
struct CommandRow {
    int id;
    const char* promptAndTip; // nullptr: the command has no prompt
};

// The vocabulary as the user sees it: "#" starts a menu, "-" is a separator, ">" opens a
// submenu and "<" closes it; every other line is an item's text and its command number.
const char* const kMenu128[] = {
    "#&File",
    "&New\tCtrl+N=57600",
    "New &from clipboard=32870",
    "&Open...\tCtrl+O=57601",
    "Open &Binary File=32868",
    "-",
    "New Workspace=32801",
    "Open Workspace=32772",
    "-",
    "P&rint Setup...=57606",
    "-",
    ">Recent Workspac&es...",
    "  (No Recent Workspaces)=65535",
    "<",
    "-",
    "Recent File=57616",
    "-",
    "E&xit=57665",
    "#&View",
    "&Button Toolbar=59392",
    "&Find Toolbar=32849",
    "&Insert Toolbar=32867",
    "&Tree Toolbar=32850",
    "&Status Bar=59393",
    "-",
    "&Editor Properties=32778",
    "#&Special",
    "Clear &Clipboard=32871",
    "Save &Toolbar Settings=32872",
    "Delete VKELTO from &registry=32876",
    "#&Internet",
    "KELTO &News=32788",
    "&Download KELTO=32789",
    "&Vandrell Software=32790",
    "&Subscribe to Newsletter=32858",
    "-",
    "Check &Version=32857",
    "#&Help",
    "&Help Topics=57667",
    "-",
    "&About kelto...=57664",
};
// Holds for exactly one open document made by FileNew, because the Window menu ends with the entry
// of that window, "&1 kelto1". The text belongs to the place and not to the number: 57602 is
// "&Close" with its key in File but "Close &Window" in Window. The title is "I&nternet" here and
// "&Internet" in menu 128, since "&Insert" already has the letter i on this bar.
const char* const kMenu129[] = {
    "#&File",
    "&New\tCtrl+N=57600",
    "&Open...\tCtrl+O=57601",
    "Open &Binary File=32868",
    "&Close\tCtrl+W=57602",
    "Close All=32812",
    "&Save\tCtrl+S=57603",
    "Save &As...=57604",
    "Save A&ll=32774",
    "-",
    "&Print...\tCtrl+P=57607",
    "Print Pre&view=57609",
    "P&rint Setup...=57606",
    "-",
    "Recent File=57616",
    "-",
    "E&xit=57665",
    "#&Edit",
    "&Undo\tCtrl+Z=57643",
    "&Redo\tCtrl+Y=57644",
    "-",
    "Cu&t\tCtrl+X=57635",
    "&Copy\tCtrl+C=57634",
    "&Paste\tCtrl+V=57637",
    "&Delete\tDel=57632",
    "Select A&ll\tCtrl+A=57642",
    "-",
    "&Find...\tCtrl+F=57636",
    "F&ind Next\tF3=57640",
    "R&eplace\tCtrl+H=57641",
    "-",
    "Complete W&ord\tCtrl+Space=33120",
    "-",
    "Go  to...=32820",
    ">&Bookmarks",
    "  &Insert=32824",
    "  &Delete=32825",
    "  -",
    "  &Next Bookmark\tF2=33004",
    "  &Previous Bookmark\tShift+F2=33005",
    "  &Clear All Bookmarks=33006",
    "<",
    "-",
    "Make Selection Upper\tCtrl+Shift+U=32817",
    "Make Selection Lower\tCtrl+U=32818",
    "View &Whitespaces=32819",
    "Toggle Co&mment\tCtrl+/=33140",
    "#&View",
    "&Button Toolbar=59392",
    "&Find Toolbar=32849",
    "&Insert Toolbar=32867",
    "&Tree Toolbar=32850",
    "&Status Bar=59393",
    "-",
    ">Output",
    "  &Build=32777",
    "  &Debug=32780",
    "  &Listing=32804",
    "<",
    "&Editor Properties=32778",
    "-",
    "&Wordwrap=32809",
    "Formattin&g=32861",
    "Refres&h\tF5=32806",
    "Line &Numbers=33000",
    "-",
    "&Zoom In\tCtrl++=33001",
    "Zoom O&ut\tCtrl+-=33002",
    "N&ormal Size\tCtrl+0=33003",
    "-",
    "Show Build &Marks=33050",
    "&Clear Build Marks=33051",
    "Ne&xt Build Mark\tF4=33052",
    "Pre&vious Build Mark\tShift+F4=33053",
    "-",
    ">&Line Endings",
    "  &CR LF=33141",
    "  &LF=33142",
    "<",
    "-",
    "S&ymbols=33100",
    "Go to &Definition\tF12=33101",
    "Find &References\tShift+F12=33104",
    "Go Bac&k\tAlt+Left=33102",
    "Go Forw&ard\tAlt+Right=33103",
    "-",
    "&Properties\tAlt+Enter=32779",
    "#&Insert",
    "&File as Text=32813",
    "-",
    "&Comment Block=32854",
    "Insert &Signature=32862",
    "#Wor&kspace",
    "&New Workspace=32801",
    "Open &Workspace=32772",
    "Save Workspace=32775",
    "Close Wor&kspace=32773",
    "-",
    "&Add new file to workspace=32781",
    "&Insert file(s) into workspace=32875",
    "&Remove file from workspace=32782",
    "-",
    "Workspace &settings...=32783",
    "-",
    ">Recent Workspac&es...",
    "  (No Recent Workspaces)=65535",
    "<",
    "#&Make",
    "&Settings=32800",
    "-",
    "Check S&yntax\tF7=32785",
    "&Assemble\tF8=32784",
    "&Build\tF9=32786",
    "-",
    "&Execute...\tF10=32795",
    "#&Tools",
    "&Dump=32873",
    "#&Special",
    "Clear &Clipboard=32871",
    "Save &Toolbar Settings=32872",
    "Delete VKELTO from &registry=32876",
    "#&Window",
    "Close &Window=57602",
    "Close Al&l=32812",
    "-",
    "Pre&vious Window=32851",
    "Ne&xt Window=32852",
    "-",
    "&Cascade=57650",
    "&Tile=57651",
    "&Arrange Icons=57649",
    "-",
    "&1 kelto1=33150",
    "#I&nternet",
    "KELTO &News=32788",
    "&Download Page=32789",
    "&Vandrell Software=32790",
    "&Subscribe to Newsletter=32858",
    "-",
    "Check &Version=32857",
    "#&Help",
    "&Help Topics=57667",
    "Help on &Item=32826",
    "&Tip of the day=32814",
    "-",
    "&About kelto...=57664",
};
// The eight popups in the order of their positions, 0 for "standard" to 7 for "TreeItem". They are
// compared as a single list, so a popup that is moved changes the result as much as a changed item
// does. Texts differ from the menu bar here too: 57637 is "&Paste" without the key that the Edit
// menu shows.
const char* const kPopups[] = {
    "#standard",
    "&New=57600",
    "Cl&ose=57602",
    "-",
    "Previous=32851",
    "Next=32852",
    "-",
    "Cu&t=57635",
    "&Copy=57634",
    "&Paste=57637",
    "Cl&ear=57632",
    "Select &All=57642",
    "-",
    "&Lowercase=32818",
    "&Uppercase=32817",
    "-",
    "&Insert file here=32813",
    "Insert &Bookmark=32824",
    "Delete Boo&kmark=32825",
    "Ne&xt Bookmark\tF2=33004",
    "Pre&vious Bookmark\tShift+F2=33005",
    "Clear All Bookmark&s=33006",
    "-",
    "Properties\tAlt+Enter=32779",
    "#Shift",
    "Help on item=32826",
    "#Ctrl",
    "Editor Properties=32778",
    "&Refresh\tF5=32806",
    "Formattin&g=32861",
    "-",
    "&Wordwrap=32809",
    "#Shift+Ctrl",
    "Shift+Ctrl+Right Click=32828",
    "#MDIClient",
    "&New=57600",
    "&Open=57601",
    "Close &All=32812",
    "-",
    "&Editor Properties=32778",
    "#TreeBack",
    "Hide=32850",
    "#TreeItemBold",
    "Insert File..=32781",
    "-",
    "Hide...=32850",
    "#TreeItem",
    "Open...=32848",
    "&Close=32855",
    "-",
    "Hide...=32850",
};
// Rows are looked up one by one, so their order carries no meaning. Each row demands an action in
// the frame even when no menu or popup table names the command, as with 32830. Texts are compared
// exactly: the blanks on both sides of the line break in the row of 32843 belong to the prompt and
// to the tool tip.
const CommandRow kCommands[] = {
    {32768, nullptr},
    {32772, "Open and existing workspace\nOpen workspace"},
    {32773, "Close Workspace\nClose Workspace"},
    {32774, "Save all open documents\nSave all"},
    {32775, "Save Workspace\nSave Workspace"},
    {32777, "View build output\nBuild output"},
    {32778, "View/Set editor properties\nEditor Properties"},
    {32779, "View Properties\nView Properties"},
    {32780, "View debug output\nDebug output"},
    {32781, "Add File\nAdd file to workspace"},
    {32782, "Remove file from workspace\nRemove file"},
    {32783, "Workspace settings\nSettings"},
    {32784, "Assemble File\nAssemble"},
    {32785, "Check syntax\nCheck syntax"},
    {32786, "Build Project\nBuild"},
    {32788, "News about KELTO\nNews"},
    {32789, "Download KELTO\nDownload"},
    {32790, "Vandrell Software\nVRL"},
    {32795, "Execute\nExecute"},
    {32800, "Change build settings\nBuild settings"},
    {32801, "Create new project\nNew project"},
    {32804, "View Listing\nView Listing File"},
    {32806, "Refresh\nRefresh the display"},
    {32807, nullptr},
    {32808, nullptr},
    {32809, "Wordwrap\nToggle Wordwrapping"},
    {32812, "Close all\nClose all windows"},
    {32813, "Insert text from file\nInsert text from file at current location"},
    {32814, "Tip of the day\nTip of the day"},
    {32817, "Make Upper\nMake Selection Upper"},
    {32818, "Make Lower\nMake selection lower"},
    {32819, "View Whitespaces\nView Whitespaces"},
    {32820, "Go to Item\nGo to Item"},
    {32824, "Insert Bookmark\nInsert Bookmark"},
    {32825, "Delet Bookmark\nDelete Bookmark"},
    {32826, "Help on Item\nHelp on displayed Item"},
    {32828, nullptr},
    {32830, "Detailed Find\nDetailed Find"},
    {32832, nullptr},
    {32843, "VKELTO  Vandrell Software \n VKELTO  Vandrell Software"},
    {32846, nullptr},
    {32848, "Open\nOpen"},
    {32849, "Show or hide the find toolbar\nToggle Find ToolBar"},
    {32850, "Show or hide the tree toolbar\nToggle Tree ToolBar"},
    {32851, "Previous\nGo to previous Window"},
    {32852, "Next\nGo to next window"},
    {32853, "Find Now\nFind Now"},
    {32854, "Comment Block\nInsert a Comment block here"},
    {32855, "Close file\nClose file"},
    {32857, "Check Version\nCheck for latest version"},
    {32858, "Subscribe to Newsletter\nSubscribe to the KELTO newsletter"},
    {32861, "Toggle Formatting\nToggle Formatting"},
    {32862, "Insert Signature\nInsert Signature"},
    {32867, "Show or hide the Insert toolbar\nToggle Insert ToolBar"},
    {32868, "Open Binary File\nOpen Binary File"},
    {32870, "Insert Clipboard contents into a new document\nPaste as new doc"},
    {32871, "Clear the Clipboard\nClear Clipboard"},
    {32872, "Save Toolbar Settings\nSave Toolbar Settings"},
    {32873, "Dump\nDump"},
    {32875, nullptr},
    {32876, "Delete all registry entries for VKELTO\nDelete all registry entries for VKELTO"},
    {33000, "Show or hide the line numbers\nLine Numbers"},
    {33001, "Make the text larger in every window\nZoom In"},
    {33002, "Make the text smaller in every window\nZoom Out"},
    {33003, "Show the text at its normal size in every window\nNormal Size"},
    {33004, "Go to the next bookmarked line\nNext Bookmark"},
    {33005, "Go to the previous bookmarked line\nPrevious Bookmark"},
    {33006, "Remove every bookmark of this window\nClear All Bookmarks"},
    {33010, "Open this workspace"},
    {33013, "Open this workspace"},
    {33050, "Mark the lines named by the build messages\nShow Build Marks"},
    {33051, "Remove the marks of the last build\nClear Build Marks"},
    {33052, "Go to the next line marked by the build\nNext Build Mark"},
    {33053, "Go to the previous line marked by the build\nPrevious Build Mark"},
    {33100, "Show or hide the symbols of the active file\nSymbols"},
    {33101, "Go to where the symbol at the caret is defined\nGo to Definition"},
    {33102, "Go back to the place jumped from\nGo Back"},
    {33103, "Go forward to the place jumped to\nGo Forward"},
    {33104, "List every use of the symbol at the caret\nFind References"},
    {33120, "List the keywords and symbols that complete the word\nComplete Word"},
    {33140, "Put a comment mark before the selected lines, or take it away when they all have "
            "one\nToggle Comment"},
    {33141, "End every line of this document with CR LF\nCR LF Line Endings"},
    {33142, "End every line of this document with LF alone\nLF Line Endings"},
    {33150, "Activate this window"},
    {33158, "Activate this window"},
    {33161, "List every open window to choose one from\nMore Windows"},
    {57600, "Create a new document\nNew"},
    {57601, "Open an existing document\nOpen"},
    {57602, "Close the active document\nClose"},
    {57603, "Save the active document\nSave"},
    {57604, "Save the active document with a new name\nSave As"},
    {57606, "Change the printer and printing options\nPrint Setup"},
    {57607, "Print the active document\nPrint"},
    {57609, "Display full pages\nPrint Preview"},
    {57616, "Open this document"},
    {57632, "Erase the selection\nErase"},
    {57634, "Copy the selection and put it on the Clipboard\nCopy"},
    {57635, "Cut the selection and put it on the Clipboard\nCut"},
    {57636, "Simple Find the specified text\nSimple Find"},
    {57637, "Insert Clipboard contents\nPaste"},
    {57640, "Repeat the last action\nRepeat"},
    {57641, "Replace specific text with different text\nReplace"},
    {57642, "Select the entire document\nSelect All"},
    {57643, "Undo the last action\nUndo"},
    {57644, "Redo the previously undone action\nRedo"},
    {57649, "Arrange icons at the bottom of the window\nArrange Icons"},
    {57650, "Arrange windows so they overlap\nCascade Windows"},
    {57651, "Arrange windows as non-overlapping tiles\nTile Windows"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application; prompts to save documents\nExit"},
    {57667, "List Help topics\nHelp Topics"},
    {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
    {57670, "Display help for current task or command\nHelp"},
    {57671, nullptr},
    {57680, "Switch to the next window pane\nNext Pane"},
    {57681, "Switch back to the previous window pane\nPrevious Pane"},
    {57860, nullptr},
    {59392, "Show or hide the button toolbar\nToggle Button ToolBar"},
    {59393, "Show or hide the status bar\nToggle StatusBar"},
    {65535, nullptr},
};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a count or
// an end mark to keep in step.
template <size_t N> QStringList lines(const char* const (&table)[N]) {
    QStringList list;
    for (const char* line : table)
        list << QString::fromLatin1(line);
    return list;
}

// Writes one menu in the notation of the tables, appending to out so that a caller can gather
// several menus in one list. Each level of submenu adds two blanks to the indent, while the ">"
// and "<" lines keep the indent of the menu that holds the submenu. An action without a number in
// its data would be listed with "=0".
void describe(QMenu* menu, QStringList& out, const QString& indent) {
    // Emits the signal that Qt sends before a menu opens, so that whatever is connected to it has
    // run before the actions are read. This matters for texts: the paste action serves both the
    // Edit menu and the standard popup, which show it under different texts.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    for (QAction* action : menu->actions()) {
        // Hidden actions leave no line at all, so the tables list what a user would see and not
        // what the menu object contains.
        if (!action->isVisible())
            continue;
        if (action->isSeparator())
            out << indent + "-";
        else if (action->menu()) {
            // A submenu is known by its title alone and gets no number. "&Line Endings" in the
            // View menu gives ">&Line Endings", then "  &CR LF=33141" and "  &LF=33142", then "<".
            out << indent + ">" + action->menu()->title();
            describe(action->menu(), out, indent + "  ");
            out << indent + "<";
        } else
            out << indent + action->text() + "=" + QString::number(action->data().toInt());
    }
}

// The submenus' items are listed with an indent of two blanks in the tables above.
QStringList menuBarLines(CMainFrame& frame) {
    QStringList out;
    // Each action on the bar must own a menu, because its menu pointer is used without a test; a
    // plain command placed directly on the bar would crash here.
    for (QAction* top : frame.menuBar()->actions()) {
        out << "#" + top->menu()->title();
        describe(top->menu(), out, {});
    }
    return out;
}

// The Alt letter of an item's text in lower case: the character after a single "&" ("&&"
// shows an ampersand); empty when the text has none.
QString altLetter(const QString& text) {
    // The search goes on two places after a "&&", so the second "&" of the pair is not taken for a
    // mark. In "A && &B" the first hit at 2 is followed by "&", the search resumes at 4, finds the
    // mark at 5 and returns "b". A single "&" at the very end ends the loop, as no letter follows
    // it.
    for (qsizetype at = text.indexOf('&'); at >= 0 && at + 1 < text.size();
         at = text.indexOf('&', at + 2))
        if (text[at + 1] != '&')
            return text.mid(at + 1, 1).toLower();
    return {};
}

// The items that the menus have always shown without an Alt letter; every other item has one.
const QStringList kItemsWithoutLetter = {
    "New Workspace",
    "Open Workspace",
    "Recent File",
    "(No Recent Workspaces)",
    "Close All",
    "Go  to...",
    "Make Selection Upper\tCtrl+Shift+U",
    "Make Selection Lower\tCtrl+U",
    "Output",
    "Save Workspace",
};

// The one item that has always shared its letter with another of its menu ("&Vandrell
// Software" in the Internet menu).
const QString kItemSharingItsLetter = "Check &Version";

// Lists, for one menu and its submenus, each item whose letter another item of the same menu
// has, and (when asked) each item without a letter.
void letterFaults(QMenu* menu, const QString& path, bool everyItemHasOne, QStringList& faults) {
    // The menu is brought to the state it has when it opens, as in describe, because the letters
    // are taken from the texts shown at that moment.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    // The map is new for each call, so a submenu may use the letters of its parent again. Only
    // items of the same open menu compete for a letter.
    QHash<QString, QString> owners;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        // For a submenu the title is what the user sees, so "Output" is judged, and looked up in
        // the list of exceptions, by its title.
        const QString text = action->menu() ? action->menu()->title() : action->text();
        const QString letter = altLetter(text);
        // Items without a letter never enter the map, so they cannot clash with each other. The
        // list of exceptions is matched against the whole text, key label included, which is why
        // two of its entries carry a tab and their keys.
        if (letter.isEmpty()) {
            if (everyItemHasOne && !kItemsWithoutLetter.contains(text))
                faults << path + ": no letter in " + text;
        } else if (owners.contains(letter) && text != kItemSharingItsLetter)
            faults << path + ": " + text + " has the letter of " + owners.value(letter);
        else
            owners.insert(letter, text);
        if (action->menu())
            letterFaults(action->menu(), path + " > " + text, everyItemHasOne, faults);
    }
}

// Treats the titles on the bar as one more menu with its own map of letters, then descends into
// each menu. The path starts with the number of the bar, so a fault reads like "menu 129 > &View:
// ..." and the lists of both bars can be joined without losing where an item belongs.
QStringList menuBarLetterFaults(CMainFrame& frame) {
    QStringList faults;
    QHash<QString, QString> owners;
    const QString bar = QString("menu %1").arg(frame.currentMenuId());
    for (QAction* top : frame.menuBar()->actions()) {
        const QString title = top->menu()->title();
        const QString letter = altLetter(title);
        if (owners.contains(letter))
            faults << bar + ": " + title + " has the letter of " + owners.value(letter);
        owners.insert(letter, title);
        letterFaults(top->menu(), bar + " > " + title, true, faults);
    }
    return faults;
}

// Brings the lines of submenus at any depth to an indent of exactly two blanks. A line four blanks
// deep loses all of them and gets two back, and blanks at its end go as well. Lines at the top
// level, among them the ">" and "<" of a first submenu, do not start with two blanks and stay as
// they are. The popups are compared without this step, since their table has no submenus.
QStringList flattenSubmenus(QStringList list) {
    for (QString& line : list)
        if (line.startsWith("  "))
            line = "  " + line.trimmed();
    return list;
}

} // namespace

// Every command of the vocabulary where the menus, popups and accelerator tables place it,
// with its texts, and the enabled states that the command route gives it.
class TestVocabulary : public QObject {
    Q_OBJECT

    static CKeltoApp& app() { return *TestSupport::currentApp(); }
    // Asks the route afresh at each call and keeps nothing, so a test can compare the state before
    // and after a step. A StartedApp must be alive, because app() dereferences the current
    // application without a test.
    static CommandRouter::State state(int command) { return app().router().state(command); }

private slots:
    // Qt Test calls this before each test function and again before each data row. The clearing
    // matters because some tests leave text on the clipboard, and "New from clipboard" is expected
    // to be disabled at the start of others.
    void init() {
        TestSupport::clearProfile();
        QApplication::clipboard()->clear();
    }

    void menuBarsShowEveryItemWithItsText() {
        TestSupport::StartedApp started;
        QCOMPARE(started.frame().currentMenuId(), 128);
        // Compares the bar as it is with no document open; the single FileNew below then gives the
        // state that kMenu129 describes. A second document would add a window entry and break that
        // comparison.
        QCOMPARE(flattenSubmenus(menuBarLines(started.frame())), lines(kMenu128));
        QVERIFY(app().router().execute(Cmd::FileNew));
        QCOMPARE(started.frame().currentMenuId(), 129);
        QCOMPARE(flattenSubmenus(menuBarLines(started.frame())), lines(kMenu129));
    }

    void popupsShowEveryItemWithItsText() {
        TestSupport::StartedApp started;
        QStringList out;
        for (int position = 0; position < 8; ++position) {
            // The caller owns the popup, so it is held by a unique_ptr and deleted at the end of
            // each round. A null result is ruled out before the title is read.
            std::unique_ptr<QMenu> popup(started.frame().createPopup(position));
            QVERIFY(popup);
            out << "#" + popup->title();
            describe(popup.get(), out, {});
        }
        QCOMPARE(out, lines(kPopups));
        // Position 8 is the first one past the table and must give null, which shows that the
        // eight popups are all there are.
        QVERIFY(!started.frame().createPopup(8));
    }

    // Alt and a letter picks one item of the open menu: within each menu every item has its
    // own letter. Popups keep their items without letters, but no two share one.
    void everyMenuItemHasALetterOfItsOwn() {
        TestSupport::StartedApp started;
        QStringList faults = menuBarLetterFaults(started.frame());
        QVERIFY(app().router().execute(Cmd::FileNew));
        QCOMPARE(started.frame().currentMenuId(), 129);
        // Faults from both bars and the popups are gathered first and checked once at the end, so
        // one run reports the complete list.
        faults << menuBarLetterFaults(started.frame());
        for (int position = 0; position < 8; ++position) {
            std::unique_ptr<QMenu> popup(started.frame().createPopup(position));
            letterFaults(popup.get(), popup->title(), false, faults);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Follows each row to two places, the texts in CommandTable and those on the frame's action,
    // so the two cannot drift apart unnoticed. A null text and an empty one compare as equal,
    // which lets the nullptr rows pass through the same checks.
    void everyCommandHasItsPromptAndToolTip() {
        TestSupport::StartedApp started;
        for (const CommandRow& row : kCommands) {
            const QString text =
                row.promptAndTip ? QString::fromLatin1(row.promptAndTip) : QString();
            const QString prompt = text.section('\n', 0, 0);
            // Without a line break the tool tip is empty by this test. For 57600 the break gives
            // "Create a new document" as the prompt and "New" as the tool tip.
            const QString tip = text.contains('\n') ? text.section('\n', 1) : QString();
            QAction* action = started.frame().action(row.id);
            QVERIFY2(action, qPrintable(QString::number(row.id)));
            QCOMPARE(action->statusTip(), prompt);
            QCOMPARE(CommandTable::prompt(row.id), prompt);
            QCOMPARE(CommandTable::toolTip(row.id), tip);
            // A QAction without a tool tip of its own returns one made from its text, so for rows
            // with an empty tip only the entry in CommandTable is compared.
            if (!tip.isEmpty())
                QCOMPARE(action->toolTip(), tip);
        }
        QCOMPARE(CommandTable::kIdlePrompt, "For Help, press F1");
        QCOMPARE(CommandTable::kContextHelpPrompt, "Select an object on which to get Help");
    }

    // One action per command: a menu item, its toolbar button and its popup item share it.
    void menusToolbarsAndPopupsShareOneActionPerCommand() {
        TestSupport::StartedApp started;
        QVERIFY(app().router().execute(Cmd::FileNew));
        // The pointer is looked for in each place, so a copy of the action with the same number
        // and text would not do. Sharing one object is what keeps the enabled state the same in
        // the menu, the toolbar and the popup.
        QAction* paste = started.frame().action(Cmd::EditPaste);
        QVERIFY(started.frame().toolBar(CMainFrame::ButtonBarId)->actions().contains(paste));
        std::unique_ptr<QMenu> popup(started.frame().createPopup(MenuResources::StandardPopup));
        QVERIFY(popup->actions().contains(paste));
        bool inEditMenu = false;
        // Looks through the menus directly on the bar without entering their submenus, which is
        // enough because Paste stands at the top level of Edit.
        for (QAction* top : started.frame().menuBar()->actions())
            inEditMenu = inEditMenu || top->menu()->actions().contains(paste);
        QVERIFY(inEditMenu);
    }

    void checkMarkedItemsAreCheckable() {
        TestSupport::StartedApp started;
        QVERIFY(app().router().execute(Cmd::FileNew));
        // Called for its effect and not for its lines: it announces each menu of the bar as about
        // to open, so the flags are read in the state the user would meet.
        menuBarLines(started.frame());
        QVERIFY(started.frame().action(Cmd::WordWrap)->isCheckable());
        QVERIFY(started.frame().action(Cmd::Formatting)->isCheckable());
        QVERIFY(started.frame().action(Cmd::ShowBuildMarks)->isCheckable());
        QVERIFY(started.frame().action(Cmd::LineNumbers)->isCheckable());
        QVERIFY(started.frame().action(Cmd::LineEndCrLf)->isCheckable());
        QVERIFY(started.frame().action(Cmd::LineEndLf)->isCheckable());
    }

    // Describes the program just after its start, with no document, an empty clipboard and a
    // cleared profile. Commands that need one of these are expected to be disabled. Save All and
    // Make Lower are not items of menu 128; they are here to show that they stay disabled without
    // a document.
    void menu128EnabledStates_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("enabled");
        for (int internet : {32788, 32789, 32790, 32858, 32857})
            QTest::addRow("internet %d", internet) << internet << false;
        QTest::newRow("New Workspace") << 32801 << false;
        QTest::newRow("Open Workspace") << 32772 << true;
        QTest::newRow("Open Binary File") << 32868 << false;
        QTest::newRow("Recent Workspaces") << 65535 << false;
        QTest::newRow("Recent File without files") << 57616 << false;
        QTest::newRow("New") << 57600 << true;
        QTest::newRow("Open") << 57601 << true;
        QTest::newRow("Print Setup") << 57606 << true;
        QTest::newRow("Exit") << 57665 << true;
        QTest::newRow("Button Toolbar") << 59392 << true;
        QTest::newRow("Status Bar") << 59393 << true;
        QTest::newRow("Clear Clipboard") << 32871 << true;
        QTest::newRow("Save Toolbar Settings") << 32872 << true;
        QTest::newRow("Delete from registry") << 32876 << true;
        QTest::newRow("New from clipboard, nothing there") << 32870 << false;
        QTest::newRow("Save All") << 32774 << false;
        QTest::newRow("Make Lower") << 32818 << false;
    }
    void menu128EnabledStates() {
        QFETCH(int, command);
        QFETCH(bool, enabled);
        TestSupport::StartedApp started;
        // The route is asked before the menus are opened, so its answer cannot depend on a menu
        // having been shown.
        QCOMPARE(state(command).enabled, enabled);
        // The menu shows what the route says.
        menuBarLines(started.frame());
        QCOMPARE(started.frame().action(command)->isEnabled(), enabled);
    }

    void newFromClipboardNeedsTextOnTheClipboard() {
        TestSupport::StartedApp started;
        QVERIFY(!state(Cmd::NewFromClipboard).enabled);
        // The text has a CR LF inside, and the new document must return it unchanged further down.
        // No events are processed between setting the text and asking for the state, so the route
        // has to look at the clipboard at that moment.
        QApplication::clipboard()->setText("mov ah, 4Ch\r\nint 21h");
        QVERIFY(state(Cmd::NewFromClipboard).enabled);
        QVERIFY(app().router().execute(Cmd::NewFromClipboard));
        CKeltoDoc* document = app().documents().activeDocument();
        QVERIFY(document);
        QCOMPARE(document->GetTitle(), QString("kelto1"));
        QCOMPARE(document->view()->GetText(), QString("mov ah, 4Ch\r\nint 21h"));
        // The command must empty the real clipboard, which shows in "New from clipboard" being
        // disabled again although a document is now open.
        QVERIFY(app().router().execute(Cmd::ClearClipboard));
        QVERIFY(!state(Cmd::NewFromClipboard).enabled);
    }

    void commandsWithoutHandlerAreAlwaysDisabled_data() {
        QTest::addColumn<int>("command");
        for (int id : {32783, 32804, 32828, 32855, 32868, 65535, 32851, 32852, 32832, 32843, 32846})
            QTest::addRow("%d", id) << id;
    }
    void commandsWithoutHandlerAreAlwaysDisabled() {
        QFETCH(int, command);
        TestSupport::StartedApp started;
        // Checked without a document and again after FileNew, so that a command that only waits
        // for an open window would be found out. Running it must also return false, and the action
        // must stay disabled once the menus have been opened.
        QVERIFY(!state(command).enabled);
        QVERIFY(app().router().execute(Cmd::FileNew));
        QVERIFY(!state(command).enabled);
        QVERIFY(!app().router().execute(command));
        std::unique_ptr<QMenu> popup(started.frame().createPopup(MenuResources::StandardPopup));
        menuBarLines(started.frame());
        QVERIFY(!started.frame().action(command)->isEnabled());
    }

    // Menu 129 stays as long as one document is left: after two FileNew and one FileClose it is
    // still there, and only the second FileClose brings 128 back. The sizes 5 and 11 are the
    // numbers of "#" lines in kMenu128 and kMenu129, so adding a menu means changing the table and
    // the number here.
    void menuBarFollowsTheSourceWindows() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        QCOMPARE(started.frame().menuBar()->actions().size(), 5);
        QVERIFY(app().router().execute(Cmd::FileNew));
        QVERIFY(app().router().execute(Cmd::FileNew));
        QCOMPARE(started.frame().currentMenuId(), 129);
        QCOMPARE(started.frame().menuBar()->actions().size(), 11);
        QVERIFY(app().router().execute(Cmd::FileClose));
        QCOMPARE(started.frame().currentMenuId(), 129);
        QVERIFY(app().router().execute(Cmd::FileClose));
        QCOMPARE(started.frame().currentMenuId(), 128);
        QCOMPARE(started.frame().menuBar()->actions().size(), 5);
        // Closing documents that were never typed into must not ask or tell the user anything.
        QVERIFY(dialogs.messages.isEmpty());
    }

    void acceleratorTablesHoldTheirKeys_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("command");
        // One row holds a key and its command in each of the two tables, with 0 where a table
        // lacks the key. Ctrl+Z stands in table 128 alone and still works in a source window, as
        // that table applies there too. Alt+Return is in both with different commands, so with a
        // source window active the entry of 129, 32779, comes before 57860.
        const struct {
            const char* keys;
            int table128;
            int table129;
        } rows[] = {
            {"Ctrl+N", 57600, 57600},
            {"Ctrl+O", 57601, 57601},
            {"Ctrl+S", 57603, 57603},
            {"Ctrl+P", 57607, 57607},
            {"Ctrl+W", 0, 57602},
            {"Ctrl+Z", 57643, 0},
            {"Alt+Backspace", 57643, 0},
            {"Ctrl+X", 57635, 0},
            {"Shift+Del", 57635, 0},
            {"Ctrl+C", 57634, 0},
            {"Ctrl+Ins", 57634, 0},
            {"Ctrl+V", 57637, 0},
            {"Shift+Ins", 57637, 0},
            {"Ctrl+A", 57642, 0},
            {"Ctrl+F", 57636, 0},
            {"F3", 57640, 0},
            {"Ctrl+H", 57641, 0},
            {"Alt+Return", 57860, 32779},
            {"Ctrl+U", 0, 32818},
            {"Ctrl+Shift+U", 0, 32817},
            {"Ctrl+Up", 0, 32807},
            {"Ctrl+Down", 0, 32808},
            {"F1", 57670, 57670},
            {"Shift+F1", 57669, 57669},
            {"F2", 0, 33004},
            {"Shift+F2", 0, 33005},
            {"F5", 0, 32806},
            {"F6", 57680, 57680},
            {"Shift+F6", 57681, 57681},
            {"F7", 0, 32785},
            {"F8", 0, 32784},
            {"F9", 0, 32786},
            {"F10", 0, 32795},
            {"F4", 0, 33052},
            {"Shift+F4", 0, 33053},
            {"Esc", 32768, 32768},
            {"Ctrl++", 0, 33001},
            {"Ctrl+=", 0, 33001},
            {"Ctrl+-", 0, 33002},
            {"Ctrl+0", 0, 33003},
            {"Ctrl+/", 0, 33140},
            {"Ctrl+Space", 0, 33120},
            {"F12", 0, 33101},
            {"Shift+F12", 0, 33104},
            {"Alt+Left", 0, 33102},
            {"Alt+Right", 0, 33103},
        };
        // Each key becomes two data rows, one for each table, so a missing key and a key that
        // should not be there are reported separately under names such as "128 Ctrl+W".
        for (const auto& row : rows) {
            QTest::addRow("128 %s", row.keys) << 128 << row.keys << row.table128;
            QTest::addRow("129 %s", row.keys) << 129 << row.keys << row.table129;
        }
    }
    void acceleratorTablesHoldTheirKeys() {
        QFETCH(int, table);
        QFETCH(QString, keys);
        QFETCH(int, command);
        // Zero stays when no entry has the key, which is what the rows with 0 expect. The loop
        // does not stop at a match, so if a key stood in the table twice the later entry would be
        // compared.
        int found = 0;
        for (const Accelerator& accelerator : MenuResources::accelerators(table))
            if (accelerator.keys == QKeySequence(keys))
                found = accelerator.id;
        QCOMPARE(found, command);
    }

    void acceleratorTablesHoldNothingElse() {
        // The sizes equal the rows with a command other than 0 in each column above: 22 for table
        // 128 and 34 for table 129. Together with the test of the single keys this rules out extra
        // entries, so a new shortcut needs both a row and a higher number here.
        QCOMPARE(MenuResources::accelerators(128).size(), size_t(22));
        QCOMPARE(MenuResources::accelerators(129).size(), size_t(34));
    }

    // Keys reach the route: table 129 first while a source window is active, table 128 always.
    void keysReachTheirCommands() {
        TestSupport::StartedApp started;
        ScriptedDialogs dialogs;
        CMainFrame& frame = started.frame();
        frame.activateWindow();
        // Key events depend on the active window and the focus, and activation may arrive later
        // than the call that asks for it, so the test waits before it sends a key.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        int lowered = 0;
        // Ctrl+U is in table 129 alone, so without a source window it must do nothing; Ctrl+N from
        // table 128 then works in the same state.
        QTest::keyClick(&frame, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(app().documents().documents().size(), 0);
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(app().documents().documents().size(), 1);
        CKeltoView* view = app().documents().activeView();
        // Counts the calls instead of looking at text, so the check depends only on the key
        // reaching the view's own command map. The counter is a local captured by reference, so
        // the handler may run only while this function does.
        view->commands().on(Cmd::MakeLower, [&lowered] { ++lowered; });
        view->setFocus();
        // The focus may change only after pending events are handled; this macro keeps processing
        // them until the view has it or the time runs out.
        QTRY_VERIFY(QApplication::focusWidget() == view);
        QTest::keyClick(view, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(lowered, 1);
        QTest::keyClicks(view, "abc");
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("abc"));
        // Select All, Copy and Undo come from table 128 while the view has the focus. A single
        // undo must remove all of "abc", so the three typed letters count as one step.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->GetText(), QString());
        // The answer has to be ready before the key is sent, because keyClick returns only after
        // the event has been handled and a question about saving would come up within it.
        dialogs.answer(UserDialogs::Answer::No);
        QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(app().documents().documents().size(), 0);
        // With the document closed, table 129 no longer applies: the key must not reach the old
        // handler, and the count stays at 1.
        QTest::keyClick(&frame, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(lowered, 1);
    }
};

// The .moc file has to be included below because the Q_OBJECT class is defined in a source file
// and not in a header; without it the class would lack its meta-object code.
VKELTO_TEST_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"

/*
 * Holds the command numbers and their texts in one constant array, each text being a status prompt
 * and, after a line feed, a tool tip. The array must stay in strictly ascending order, which is
 * checked at compile time, because lookups use a binary search. Prompt and tool tip requests share
 * one path: find the entry by number, then cut its text at the first line feed. A new command goes
 * in at the place its number gives it, not at the end.
 */
#include "commands/CommandTable.h"

#include <algorithm>
#include <array>

namespace {

// Every command of the program, by number. Commands without a prompt have "".
constexpr std::array kCommands = std::to_array<CommandInfo>({
    {32768, ""},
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
    {32807, ""},
    {32808, ""},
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
    {32828, ""},
    {32830, "Detailed Find\nDetailed Find"},
    {32832, ""},
    {32843, "VKELTO  Vandrell Software \n VKELTO  Vandrell Software"},
    {32846, ""},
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
    {32875, ""},
    {32876, "Delete all registry entries for VKELTO\nDelete all registry entries for VKELTO"},
    {33000, "Show or hide the line numbers\nLine Numbers"},
    {33001, "Make the text larger in every window\nZoom In"},
    {33002, "Make the text smaller in every window\nZoom Out"},
    {33003, "Show the text at its normal size in every window\nNormal Size"},
    {33004, "Go to the next bookmarked line\nNext Bookmark"},
    {33005, "Go to the previous bookmarked line\nPrevious Bookmark"},
    {33006, "Remove every bookmark of this window\nClear All Bookmarks"},
    {33010, "Open this workspace"},
    {33011, "Open this workspace"},
    {33012, "Open this workspace"},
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
    {33151, "Activate this window"},
    {33152, "Activate this window"},
    {33153, "Activate this window"},
    {33154, "Activate this window"},
    {33155, "Activate this window"},
    {33156, "Activate this window"},
    {33157, "Activate this window"},
    {33158, "Activate this window"},
    {33161, "List every open window to choose one from\nMore Windows"},
    {57600, "Create a new document\nNew"},
    {57601, "Open an existing document\nOpen"},
    {57602, "Close the active document\nClose"},
    {57603, "Save the active document\nSave"},
    {57604, "Save the active document with a new name\nSave As"},
    {57606, "Change the printer and printing options\nPrint Setup"},
    {57607, "Print the active document\nPrint"},
    {57608, "Print the active document\nPrint"},
    {57609, "Display full pages\nPrint Preview"},
    {57616, "Open this document"},
    {57617, "Open this document"},
    {57618, "Open this document"},
    {57619, "Open this document"},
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
    {57671, ""},
    {57680, "Switch to the next window pane\nNext Pane"},
    {57681, "Switch back to the previous window pane\nPrevious Pane"},
    {57860, ""},
    {59392, "Show or hide the button toolbar\nToggle Button ToolBar"},
    {59393, "Show or hide the status bar\nToggle StatusBar"},
    {65535, ""},
});

// Compares each entry with the one before it. Equal numbers fail as well as falling ones, so the
// check also rules out duplicates: 33010 followed by 33011 passes, while 33010 twice does not. It
// is constexpr so that the assertion below can evaluate it.
constexpr bool sortedById() {
    // Starts at 1 because the first entry has no predecessor.
    for (size_t i = 1; i < kCommands.size(); ++i)
        if (kCommands[i - 1].id >= kCommands[i].id)
            return false;
    return true;
}
// Stops the build when an entry is out of place. Without this the binary search could miss
// commands that are in the table, and their prompts and tool tips would come back empty with no
// other sign of the mistake.
static_assert(sortedById(), "the command table is kept in ascending order of numbers");

// One half of a command's text: index 0 is the part before the line feed, any other index the part
// after it. A number that is not in the table gives an empty string.
QString part(int id, int index) {
    const CommandInfo* info = CommandTable::find(id);
    if (!info)
        return {};
    // Each byte becomes one character, so table texts must keep to Latin-1; UTF-8 sequences would
    // show as several wrong characters.
    const QString text = QString::fromLatin1(info->promptAndTip);
    // For 57601, "Open an existing document\nOpen", the line feed is at 25: the prompt is the
    // first 25 characters and the tool tip starts at 26, "Open". Just the first line feed divides
    // the text; a second one would stay in the tool tip.
    const qsizetype newline = text.indexOf('\n');
    if (index == 0)
        return newline < 0 ? text : text.left(newline);
    // A text without a line feed is all prompt, as for 57616, "Open this document", which has no
    // tool tip. Nothing is trimmed: blanks around the line feed, as in 32843, stay in both halves.
    return newline < 0 ? QString() : text.mid(newline + 1);
}

} // namespace

// A read-only view of the table itself, in ascending order of numbers. The array has static
// storage, so the view stays valid while the program runs and nothing is copied.
std::span<const CommandInfo> CommandTable::all() {
    return kCommands;
}

const CommandInfo* CommandTable::find(int id) {
    // Finds the first entry whose number is not below the one asked for, which need not be equal
    // to it: 32787 is not in the table, so the search lands on 32788.
    const auto it = std::lower_bound(kCommands.begin(), kCommands.end(), id,
                                     [](const CommandInfo& c, int value) { return c.id < value; });
    // The end test comes first because a number above 65535 leaves the iterator past the last
    // entry, where it must not be read. The pointer returned refers into the table, so callers
    // don't own it.
    return it != kCommands.end() && it->id == id ? &*it : nullptr;
}

// The half before the line feed, or the whole text when there is none.
QString CommandTable::prompt(int id) {
    return part(id, 0);
}
// Empty for an unknown number and also for a command whose text has no line feed; a caller that
// must tell these apart has to use find.
QString CommandTable::toolTip(int id) {
    return part(id, 1);
}

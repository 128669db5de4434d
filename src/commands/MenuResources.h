#pragma once

#include <QKeySequence>
#include <QString>
#include <span>
#include <vector>

// A menu as data: items with their texts exactly as shown ("\t" before the key text),
// separators and submenus.
struct MenuItem {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Command;
    QString text;
    int id = 0;
    bool grayed = false;
    bool checked = false;
    // One of a set of choices: the checked items of one menu that are radio exclude each other.
    bool radio = false;
    std::vector<MenuItem> children;
};

struct Accelerator {
    QKeySequence keys;
    int id;
};

namespace MenuResources {
inline constexpr int kNoDocumentMenu = 128;
inline constexpr int kSourceMenu = 129;
inline constexpr int kPopupResource = 159;

// Positions within popup resource 159.
enum Popup : int {
    StandardPopup = 0,
    ShiftPopup = 1,
    CtrlPopup = 2,
    ShiftCtrlPopup = 3,
    MdiClientPopup = 4,
    TreeBackPopup = 5,
    TreeItemBoldPopup = 6,
    TreeItemPopup = 7,
};

// The top-level menus of menu 128 (no source window) or 129 (a source window is active).
const std::vector<MenuItem>& menuBar(int menuId);
// The popups of resource 159, by position; each popup's text is its caption.
const std::vector<MenuItem>& popups();
// Accelerator table 128 (always active) or 129 (consulted first while a source window is active).
const std::vector<Accelerator>& accelerators(int tableId);
} // namespace MenuResources

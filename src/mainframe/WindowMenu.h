#pragma once

#include <QDialog>
#include <QList>
#include <functional>

class CommandMap;
class QAction;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;

// The Window menu's list of the open windows: the first nine by number, each activating its
// window (the active one checked), then "More Windows..." for the dialog that lists them all.
namespace WindowMenu {
inline constexpr int kEntries = 9;

// The windows in the order the menu lists them, which is the order of the tabs.
QList<QMdiSubWindow*> windows(const QMdiArea& area);
void registerCommands(CommandMap& map, QMdiArea& area);
// Gives the entries their texts as the menu opens, hiding those without a window.
void showEntries(const QMdiArea& area, const std::function<QAction*(int id)>& action);
} // namespace WindowMenu

// Every open window by caption, the active one selected; OK (or a double click) picks one.
class CMoreWindowsDlg : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "MoreWindows";
        static constexpr const char* Windows = "windowList";
        static constexpr const char* Ok = "1";
        static constexpr const char* Cancel = "2";
    };

    CMoreWindowsDlg(const QStringList& captions, int current, QWidget* parent = nullptr);
    int chosen() const;
    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list;
};

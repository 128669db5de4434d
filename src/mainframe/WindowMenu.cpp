/*
 * Connects the numbered window entries and the full window dialog to the MDI area. Menu entries
 * and dialog rows are both positions in the same creation-order list, and a position is turned
 * into a window only when it is used. Commands therefore follow windows opening and closing
 * without being registered again, while entry texts are set separately each time they are shown.
 */
#include "mainframe/WindowMenu.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "platform/UserDialogs.h"

namespace {

QMdiSubWindow* windowAt(const QMdiArea& area, int index) {
    const QList<QMdiSubWindow*> all = WindowMenu::windows(area);
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

void showMoreWindows(QMdiArea& area) {
    const QList<QMdiSubWindow*> all = WindowMenu::windows(area);
    QStringList captions;
    for (const QMdiSubWindow* window : all)
        captions << window->windowTitle();
    // With no active window indexOf() gives -1, which the dialog turns into its first row.
    CMoreWindowsDlg dialog(captions, static_cast<int>(all.indexOf(area.activeSubWindow())),
                           area.window());
    if (UserDialogs::current().run(dialog) != QDialog::Accepted)
        return;
    // The list is fetched anew, as windows may have changed while the dialog ran; a position
    // outside it, -1 included, activates nothing.
    if (QMdiSubWindow* window = windowAt(area, dialog.chosen()))
        area.setActiveSubWindow(window);
}

} // namespace

QList<QMdiSubWindow*> WindowMenu::windows(const QMdiArea& area) {
    return area.subWindowList(QMdiArea::CreationOrder);
}

void WindowMenu::registerCommands(CommandMap& map, QMdiArea& area) {
    // The handlers keep this pointer, so the area must outlive their use in the map.
    QMdiArea* target = &area;
    for (int index = 0; index < kEntries; ++index)
        map.on(
            Cmd::WindowEntry1 + index,
            [target, index] {
                if (QMdiSubWindow* window = windowAt(*target, index))
                    target->setActiveSubWindow(window);
            },
            [target, index] { return windowAt(*target, index) != nullptr; },
            [target, index] {
                const QMdiSubWindow* window = windowAt(*target, index);
                return window && window == target->activeSubWindow();
            });
    map.on(
        Cmd::MoreWindows, [target] { showMoreWindows(*target); },
        [target] { return windows(*target).size() > kEntries; });
}

void WindowMenu::showEntries(const QMdiArea& area, const std::function<QAction*(int id)>& action) {
    const QList<QMdiSubWindow*> all = windows(area);
    for (int index = 0; index < kEntries; ++index) {
        QAction* entry = action(Cmd::WindowEntry1 + index);
        if (index < all.size()) {
            QString caption = all[index]->windowTitle();
            // Doubling "&" shows it as itself instead of marking a shortcut key: "a&b.asm" in
            // second place becomes "&2 a&&b.asm". The caption is filled in last, so a "%1" within
            // it is left alone.
            entry->setText(QString("&%1 %2").arg(index + 1).arg(caption.replace('&', "&&")));
        }
        entry->setVisible(index < all.size());
        // Only the active window's entry shows a mark; the refresh that follows sets it.
        entry->setCheckable(false);
    }
    // Appears from the tenth window on, the same condition that enables its command.
    action(Cmd::MoreWindows)->setVisible(all.size() > kEntries);
}

CMoreWindowsDlg::CMoreWindowsDlg(const QStringList& captions, int current, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)) {
    setObjectName(Control::Dialog);
    setWindowTitle("Select Window");
    m_list->setObjectName(Control::Windows);
    m_list->addItems(captions);
    m_list->setCurrentRow(current >= 0 ? current : 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(Control::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(Control::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click first makes its row current, so accepting at once returns that row.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(500, 300);
}

int CMoreWindowsDlg::chosen() const {
    // Gives -1 when the list is empty, so callers must check the range.
    return m_list->currentRow();
}

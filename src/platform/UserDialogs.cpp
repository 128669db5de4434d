#include "platform/UserDialogs.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpacerItem>

#include "platform/ScreenFit.h"

namespace {

UserDialogs* installed = nullptr;

QWidget* owner() {
    return QApplication::activeWindow();
}

// The window manager draws the box's title and cuts what does not fit between the window's
// controls, commonly centring it between an icon on one side and three buttons on the other.
// The toolkit leaves little more room than the title itself takes, which cuts the program's
// name off a box with a short text ("Return value 0x0"), so a box is kept wide enough for
// its title with three controls on either side, each a square as high as a title bar.
void keepTitleWhole(QMessageBox& box) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int control = metrics.height() * 3 / 2;
    int width = metrics.horizontalAdvance(box.windowTitle()) + 6 * control;
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width());
    // The box fixes its own size from its layout's, so the room is held by the layout.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

UserDialogs& UserDialogs::current() {
    static StandardDialogs standard;
    return installed ? *installed : standard;
}

void UserDialogs::install(UserDialogs* dialogs) {
    installed = dialogs;
}

UserDialogs::Answer UserDialogs::message(const QString& text, Icon icon, Buttons buttons,
                                         const QString& caption) {
    return current().ask(Message{caption, text, icon, buttons});
}

QString UserDialogs::toNameFilters(const QString& pipeFilter) {
    QStringList parts = pipeFilter.split('|');
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters.join(";;");
}

UserDialogs::Answer StandardDialogs::ask(const Message& message) {
    QMessageBox box(owner());
    box.setWindowTitle(message.caption.isEmpty() ? QString(kApplicationTitle) : message.caption);
    box.setText(message.text);
    switch (message.icon) {
    case Icon::None:
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (message.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::AbortRetryIgnore:
        box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
        break;
    }
    keepTitleWhole(box);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    default:
        return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QStringList StandardDialogs::choose(const FileChoice& choice) {
    QFileDialog dialog(owner(), choice.caption, choice.directory, toNameFilters(choice.filter));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!choice.fileName.isEmpty())
        dialog.selectFile(choice.fileName);
    switch (choice.kind) {
    case FileChoice::Kind::OpenOne:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileChoice::Kind::OpenMany:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileChoice::Kind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Only a new file gets the suffix: a name typed into an open dialog may be any file,
        // "Makefile" or "/dev/zero" as well.
        dialog.setDefaultSuffix(choice.defaultSuffix);
        break;
    case FileChoice::Kind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    ScreenFit::fitOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

int StandardDialogs::run(QDialog& dialog) {
    ScreenFit::fitOnScreen(dialog);
    return dialog.exec();
}

bool StandardDialogs::setUpPrinter(QPrinter& printer, bool printDialog) {
    if (printDialog) {
        QPrintDialog dialog(&printer, owner());
        ScreenFit::fitOnScreen(dialog);
        return dialog.exec() == QDialog::Accepted;
    }
    QPageSetupDialog dialog(&printer, owner());
    ScreenFit::fitOnScreen(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void StandardDialogs::previewPrint(QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog dialog(&printer, owner());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    ScreenFit::fitOnScreen(dialog);
    dialog.exec();
}

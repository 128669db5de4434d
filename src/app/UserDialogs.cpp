/*
 * Puts questions to the user through one replaceable object. The static helpers go to whatever
 * current() returns: the installed UserDialogs or, with none installed, a StandardDialogs that
 * shows Qt's own dialogs. The standard methods block in exec() over the active window and then
 * turn Qt's result into the program's own answer, list of paths or flag. File filters come in with
 * pipes between their parts and are rewritten for Qt on the way to the file dialog.
 */
#include "app/UserDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// Null stands for the standard dialogs. The pointer is borrowed and never deleted here, so whoever
// installs an object keeps it alive until another one, or null, is installed.
UserDialogs* installed = nullptr;

QWidget* owner() {
    return QApplication::activeWindow();
}

} // namespace

UserDialogs& UserDialogs::current() {
    // Built on the first call, even when another object is installed, and kept until the program
    // ends.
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

// Rewrites label|patterns pairs: "Asm files (.asm)|*.asm|All Files (*.*)|*.*||" splits into six
// parts, loses the two empty ones at its end and becomes "Asm files (.asm) (*.asm);;All Files
// (*.*) (*.*)".
QString UserDialogs::toNameFilters(const QString& pipeFilter) {
    QStringList parts = pipeFilter.split('|');
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList filters;
    // Takes two parts at a time; a last label without patterns is left out, as i + 1 must still be
    // a part.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns of one filter by spaces, so "*.asm;*.inc" becomes "*.asm
        // *.inc".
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
    // Covers the Cancel button and any other result. A box with OK alone has no refusal to report,
    // so it answers Ok however it ends.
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
    // An empty list tells the caller that the user gave up.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

int StandardDialogs::run(QDialog& dialog) {
    return dialog.exec();
}

bool StandardDialogs::setUpPrinter(QPrinter& printer, bool printDialog) {
    if (printDialog) {
        QPrintDialog dialog(&printer, owner());
        return dialog.exec() == QDialog::Accepted;
    }
    QPageSetupDialog dialog(&printer, owner());
    return dialog.exec() == QDialog::Accepted;
}

// The preview asks for its pages through paint, possibly more than once, so paint must be able to
// draw everything again. It runs inside exec() and the connection ends with the dialog.
void StandardDialogs::previewPrint(QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog dialog(&printer, owner());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    dialog.exec();
}

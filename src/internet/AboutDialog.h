#pragma once

#include <QDialog>

#include "commands/CommandRouter.h"

// "About kelto": product, maker and version, a link to the maker's page and the version check.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "100";
        static constexpr const char* Ok = "1";
        static constexpr const char* Site = "1069";
        static constexpr const char* Version = "1070";
    };

    // A failed version check goes to report.
    explicit CAboutDlg(const CommandRouter::ExceptionHandler& report, QWidget* parent = nullptr);

    static constexpr const char* kVersionText = "v" VKELTO_VERSION_TEXT;

    // Replaces the version button's placeholder text by the program's version.
    void OnInitDialog();

    // Shows the box modally, as the application's About command does.
    static void showAbout(const CommandRouter::ExceptionHandler& report);
};

#pragma once

#include <QDialog>

// "About kelto": product, maker and version, a link to the maker's page and the version check.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static constexpr const char* kVersionText = "v" VKELTO_VERSION_TEXT;

    // Replaces the version button's placeholder text by the program's version.
    void OnInitDialog();

    // Shows the box modally, as the application's About command does.
    static void showAbout();
};

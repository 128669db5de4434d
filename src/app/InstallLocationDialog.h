#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "First Time Install": asks for the folder the program is installed in. "Accept" becomes
// available only once the disclaimer has been scrolled and while a folder is given.
class InstallLocationDialog : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "152";
        static constexpr const char* Disclaimer = "1031";
        static constexpr const char* Folder = "1032";
        static constexpr const char* Browse = "1033";
        static constexpr const char* Accept = "1";
        static constexpr const char* Cancel = "2";
    };

    explicit InstallLocationDialog(const QString& folder, QWidget* parent = nullptr);

    QString folder() const;

private:
    void browse();
    void updateAccept();

    QPlainTextEdit* m_disclaimer;
    QLineEdit* m_folder;
    QPushButton* m_accept;
};

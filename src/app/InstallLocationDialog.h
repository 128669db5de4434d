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
    explicit InstallLocationDialog(const QString& folder, QWidget* parent = nullptr);

    QString folder() const;

private:
    void browse();
    void updateAccept();

    QPlainTextEdit* m_disclaimer;
    QLineEdit* m_folder;
    QPushButton* m_accept;
};

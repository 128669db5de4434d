#pragma once

#include <QDialog>

class QCheckBox;
class QTextEdit;

// "Tip of the Day": one tip, and the choice whether the dialog opens at start-up, written to
// the profile the moment the box is clicked.
class CTipDlg : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "158";
        static constexpr const char* Tip = "1042";
        static constexpr const char* ShowAtStartup = "1044";
        static constexpr const char* NextTip = "1043";
        static constexpr const char* Close = "2";
    };

    explicit CTipDlg(QWidget* parent = nullptr);

    static constexpr const char* kTip =
        "This is where I plan to hold a random 'tip of the day'.\r\n\r\n"
        "Simply press the NEXT button for another, or the close button to exit.\r\n\r\n"
        "If you do not want this dialog to show, clear the check mark below.";

    // Shows the box as the profile has it, then the tip.
    void OnInitDialog();
    void OnNextTip();

    // Shows the dialog modally, as the command and start-up do.
    static void showTips();

private:
    QTextEdit* m_tip;
    QCheckBox* m_startupBox;
    bool m_showAtStartup = false;
};

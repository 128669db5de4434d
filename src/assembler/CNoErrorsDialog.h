#pragma once

#include <QDialog>

// "No Errors Returned": the time the assembler took and the size of the program it made.
class CNoErrorsDialog : public QDialog {
    Q_OBJECT
public:
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "172";
        static constexpr const char* ElapsedTime = "1075";
        static constexpr const char* ExecutableSize = "1074";
        static constexpr const char* Ok = "1";
    };

    // assembler: the name of the assembler that found no errors ("KELTO", "NASM").
    CNoErrorsDialog(const QString& assembler, const QString& elapsed, const QString& size,
                    QWidget* parent = nullptr);
};

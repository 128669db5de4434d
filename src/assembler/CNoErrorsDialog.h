#pragma once

#include <QDialog>

// "No Errors Returned": the time the assembler took and the size of the program it made.
class CNoErrorsDialog : public QDialog {
    Q_OBJECT
public:
    CNoErrorsDialog(const QString& elapsed, const QString& size, QWidget* parent = nullptr);
};

/*
 * Builds a small dialog that reports a run without errors, with its elapsed time and executable
 * size, and closes through its one button.
 */
#include "assembler/CNoErrorsDialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "assembler/DialogControls.h"

using DialogControls::readOnlyBox;

// Both figures arrive as finished text and are shown unchanged, so units and rounding are the
// caller's concern. With "NASM" the label reads "NASM found no errors with your code."
CNoErrorsDialog::CNoErrorsDialog(const QString& assembler, const QString& elapsed,
                                 const QString& size, QWidget* parent)
    : QDialog(parent) {
    setObjectName(Control::Dialog);
    setWindowTitle("No Errors Returned");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(assembler + " found no errors with your code.", this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* boxes = new QFormLayout;
    boxes->addRow("Elapsed Time:", readOnlyBox(this, Control::ElapsedTime, elapsed));
    boxes->addRow("Executable Size:", readOnlyBox(this, Control::ExecutableSize, size));
    layout->addLayout(boxes);
    auto* done = new QPushButton("Done", this);
    done->setObjectName(Control::Ok);
    // As the default button it also answers Enter.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(done, 0, Qt::AlignCenter);
}

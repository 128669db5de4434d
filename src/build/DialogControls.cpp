/*
 * Builds named dialog widgets that belong to the given parent, which deletes them.
 */
#include "build/DialogControls.h"

#include <QLineEdit>
#include <QPushButton>

QLineEdit* DialogControls::readOnlyBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

QPushButton* DialogControls::button(QWidget* parent, const char* name, const QString& text) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(name);
    // Otherwise Enter in a dialog could press this button when it has the focus.
    pushButton->setAutoDefault(false);
    return pushButton;
}

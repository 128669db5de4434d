#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// Controls of the build dialogs, named by their control numbers so that they can be found.
namespace DialogControls {

// A read-only box at least as wide as its text needs.
QLineEdit* readOnlyBox(QWidget* parent, const char* name, const QString& text);
// A button that Enter does not press unless it is made the default.
QPushButton* button(QWidget* parent, const char* name, const QString& text);

} // namespace DialogControls

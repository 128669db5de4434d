#include "assembler/DialogControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The blank a line edit keeps on each side of its text, inside its frame.
constexpr int kLineEditTextMargin = 2;

// The width at which a line edit shows the whole text in its own font with the caret after
// it; narrower, it scrolls the text and hides its first characters.
int widthShowing(const QLineEdit& box, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    const QMargins textMargins = box.textMargins() + box.contentsMargins();
    const int caret = box.style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, &box);
    const int contents = box.fontMetrics().horizontalAdvance(text) + caret +
                         2 * kLineEditTextMargin + textMargins.left() + textMargins.right();
    return box.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contents, box.sizeHint().height()),
                           &box)
        .width();
}

} // namespace

QLineEdit* DialogControls::readOnlyBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setMinimumWidth(widthShowing(*box, text));
    return box;
}

QPushButton* DialogControls::button(QWidget* parent, const char* name, const QString& text) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(name);
    pushButton->setAutoDefault(false);
    return pushButton;
}

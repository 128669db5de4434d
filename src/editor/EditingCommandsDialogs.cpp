/*
 * Builds two modal dialogs and one property page whose results feed the view's editing commands.
 * The Go To and signature dialogs change nothing themselves: the command runs them, then reads
 * back what was entered. The properties page works on the view directly: it is filled from the
 * view and the document, and its tab width goes back to the view once it passes the checks.
 * Widgets get their object names from the Control constants and belong to their Qt parents, so
 * nothing here deletes them.
 */
#include "editor/EditingCommandsDialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "platform/ProfileKeys.h"
#include "platform/ScreenFit.h"
#include "platform/UserDialogs.h"

namespace {

QPushButton* pushButton(const QString& text, const QString& id, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(id);
    return button;
}

QLineEdit* lineEdit(const QString& id, bool readOnly, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(id);
    field->setReadOnly(readOnly);
    return field;
}

// Both limits are accepted: 1 and 10 pass, 0 and 11 are refused.
constexpr int kMinTabs = 1;
constexpr int kMaxTabs = 10;

} // namespace

CGoToDlg::CGoToDlg(QWidget* parent)
    : QDialog(parent), m_kinds(new QListWidget(this)),
      m_field(lineEdit(Control::Where, false, this)),
      m_goTo(pushButton("Go To", Control::GoTo, this)) {
    setObjectName(Control::Dialog);
    setWindowTitle("Go To..");
    m_kinds->setObjectName(Control::Kinds);
    // The chosen kind is reported as a row number and the Go To command acts only on row 0, so a
    // new kind that sorts before "Line" would take its place.
    m_kinds->setSortingEnabled(true);
    m_kinds->addItem("Line");
    m_kinds->setCurrentRow(0);
    m_goTo->setDefault(true);
    // An empty field sends no textChanged at the start, so the button has to be disabled by hand.
    m_goTo->setEnabled(false);
    QPushButton* close = pushButton("Close", Control::Close, this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_kinds);
    layout->addWidget(m_field);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_goTo);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_goTo->setEnabled(!text.isEmpty()); });
    connect(m_goTo, &QPushButton::clicked, this, [this] {
        m_kind = m_kinds->currentRow();
        m_text = m_field->text();
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The list holds one kind only, so typing goes straight into the number.
    m_field->setFocus();
}

CSignatureDlg::CSignatureDlg(QWidget* parent) : QDialog(parent), m_field(new QPlainTextEdit(this)) {
    setObjectName(Control::Dialog);
    setWindowTitle("Insert Signature");
    m_field->setObjectName(Control::Signature);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* group = new QGroupBox("Insert:", this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_field);
    const QString hint =
        "Hint:  When using the menu item or toolbar\r       button, hold down the shift key to\r"
        "       skip this dialog box.";
    auto* hintLabel = new QLabel(QString(hint).replace('\r', '\n'), this);
    QPushButton* ok = pushButton("OK", Control::Ok, this);
    // The default button: Enter in the field still starts a new line, since the field takes it.
    ok->setDefault(true);
    QPushButton* cancel = pushButton("Cancel", Control::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(hintLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The field holds at most kMaxLength characters, as typed.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_field->toPlainText();
        if (text.size() > kMaxLength) {
            // Setting the text would send textChanged again and run this handler inside itself.
            const QSignalBlocker blocker(m_field);
            // The cut is made at the end, so a paste into the middle of a full field pushes out
            // the last characters. Replacing the text also puts the caret at the start and clears
            // the undo history, hence the move to the end.
            m_field->setPlainText(text.left(kMaxLength));
            m_field->moveCursor(QTextCursor::End);
        }
    });
}

// Gives line breaks as CR LF, while the limit counts each as one character: "a", a break and "b"
// count as 3 but return 4, so the result can be longer than kMaxLength.
QString CSignatureDlg::text() const {
    return m_field->toPlainText().replace('\n', "\r\n");
}

// Pairs are folded before the cut, so that it counts as the field does and cannot split a CR LF. A
// stored text inserted without showing the dialog passes through here too, and is shortened the
// same way.
void CSignatureDlg::setText(const QString& text) {
    QString lines = text;
    lines.replace("\r\n", "\n");
    m_field->setPlainText(lines.left(kMaxLength));
}

CPropsGen::CPropsGen(CKeltoDoc* document, CKeltoView& view, QWidget* parent)
    : CPropertyPage(Control::Page, parent), m_document(document), m_view(view),
      m_fileName(lineEdit(Control::FileName, true, this)),
      m_size(lineEdit(Control::Size, true, this)), m_saved(lineEdit(Control::Saved, true, this)),
      m_lines(lineEdit(Control::Lines, true, this)), m_tabs(lineEdit(Control::Tabs, false, this)),
      m_setDefault(new QCheckBox("Set Default", this)) {
    m_setDefault->setObjectName(Control::SetDefault);
    // Lets through an empty field and numbers of any length, so OnOK still has to check the value.
    m_tabs->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_tabs));
    auto* layout = new QFormLayout(this);
    layout->addRow("Filename:", m_fileName);
    layout->addRow("Size:", m_size);
    layout->addRow("Saved:", m_saved);
    layout->addRow("Lines:", m_lines);
    layout->addRow("Tabs:", m_tabs);
    layout->addRow(m_setDefault);
    // textEdited and clicked answer only to the user, so filling the page in OnInitDialog does not
    // mark it as modified.
    connect(m_tabs, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_setDefault, &QCheckBox::clicked, this, [this] { SetModified(); });
}

// The document may be null, which leaves the name and the saved time blank. Size and line count
// come from the view, so they include unsaved changes.
void CPropsGen::OnInitDialog() {
    m_fileName->setText(m_document ? m_document->name() : QString());
    ScreenFit::showWholeText(*m_fileName);
    m_size->setText(QString::number(m_view.GetTextLength()));
    m_lines->setText(QString::number(m_view.GetLineCount()));
    m_tabs->setText(QString::number(m_view.TabWidth()));
    // "Saved:" shows when the file was last written: by a save in this run or before it.
    // A document that has never been saved has no such time.
    const QString path = m_document ? m_document->GetPathName() : QString();
    const QFileInfo file(path);
    if (!path.isEmpty() && file.exists())
        m_saved->setText(QLocale::system().toString(file.lastModified(), QLocale::ShortFormat));
    m_setDefault->setChecked(false);
}

// Every check comes before the first change, so a refused value leaves both the view and the
// stored default as they were.
bool CPropsGen::OnOK() {
    bool isNumber = false;
    // Fails for an empty field and also for digits beyond the range of int, such as 99999999999,
    // which therefore get the first message and not the one about the range.
    const int tabs = m_tabs->text().toInt(&isNumber);
    if (!isNumber) {
        UserDialogs::message("Please enter an integer.", UserDialogs::Icon::Warning);
        m_tabs->setFocus();
        return false;
    }
    if (tabs < kMinTabs || tabs > kMaxTabs) {
        UserDialogs::message(
            QString("Please enter an integer between %1 and %2.").arg(kMinTabs).arg(kMaxTabs),
            UserDialogs::Icon::Warning);
        m_tabs->setFocus();
        return false;
    }
    // Tab stops belong to the whole view: every line of this view takes the new width.
    m_view.SetTabWidth(tabs);
    // The width has already been applied to this view; the box decides only whether it is stored
    // as the default as well.
    if (m_setDefault->isChecked())
        ProfileKeys::tabstops.write(tabs);
    return true;
}

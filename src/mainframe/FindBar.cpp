#include "mainframe/FindBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/CKeltoApp.h"
#include "app/UserDialogs.h"
#include "editor/CKeltoView.h"
#include "editor/FindReplace.h"
#include "internet/DialogUnits.h"
#include "mainframe/CMainFrame.h"

void FindBar::PushFindHistory(QStringList& history, const QString& text) {
    if (history.size() > kHistorySize - 1)
        history.removeAt(kHistorySize - 1);
    history.insert(0, text);
}

void FindBar::PushFindHistory(QComboBox& box, const QString& text) {
    // Removing the current item would put another text into the edit field.
    const QString editText = box.currentText();
    if (box.count() > kHistorySize - 1)
        box.removeItem(kHistorySize - 1);
    box.insertItem(0, text);
    box.setEditText(editText);
}

QString FindBar::findBoxText(const QComboBox& box) {
    return box.currentText().left(kMaxFindText);
}

QComboBox* FindBar::frameFindBox() {
    CKeltoApp* app = CKeltoApp::instance();
    return app && app->mainFrame() ? app->mainFrame()->findBox() : nullptr;
}

void FindBar::findNow(CKeltoView& view) {
    QComboBox* box = frameFindBox();
    if (!box)
        return;
    const QString text = findBoxText(*box);
    PushFindHistory(*box, text);
    SearchRequest request;
    request.what = text;
    if (!findInView(view, request))
        UserDialogs::message("No more found!", UserDialogs::Icon::Warning);
}

void FindBar::detailedFind() {
    QComboBox* box = frameFindBox();
    const QString text = box ? findBoxText(*box) : QString();
    if (box)
        PushFindHistory(*box, text);
    CFindInFilesDlg dialog;
    dialog.m_findText = text;
    dialog.m_fileFindText = text;
    dialog.OnInitDialog();
    UserDialogs::current().run(dialog);
}

namespace {

QLabel* rightAligned(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* scrollingEdit(const char* id) {
    auto* edit = new QLineEdit;
    edit->setObjectName(id);
    return edit;
}

QCheckBox* checkBox(const char* id, const QString& text) {
    auto* box = new QCheckBox(text);
    box->setObjectName(id);
    return box;
}

QPushButton* button(const char* id, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(id);
    button->setAutoDefault(false);
    return button;
}

} // namespace

CFindInFilesDlg::CFindInFilesDlg(QWidget* parent)
    : QDialog(parent), m_findEdit(scrollingEdit("1047")), m_fileFindEdit(scrollingEdit("1054")),
      m_foundEdit(scrollingEdit("1056")), m_matchCaseBox(checkBox("1048", " Match Case")),
      m_wholeWordBox(checkBox("1049", " Match Whole Word")), m_allBox(checkBox("1053", " all")),
      m_asmBox(checkBox("1050", " .asm")), m_incBox(checkBox("1051", " .inc")),
      m_txtBox(checkBox("1052", " .txt")), m_driveList(new QComboBox),
      m_findButton(button("1", "Find")), m_findFileButton(button("3", "Find File")),
      m_openButton(button("4", "Open")) {
    setObjectName("166");
    setWindowTitle("Find in File(s)");
    DialogUnits::setUp(*this, "Courier New", 9, 247, 158);

    m_foundEdit->setReadOnly(true);
    m_driveList->setObjectName("1055");
    m_driveList->addItems({"All", "A:", "B:", "C:", "D:"});
    m_findButton->setDefault(true);
    QPushButton* closeButton = button("2", "Close");

    auto* heading = new QLabel("Find File...");
    heading->setAlignment(Qt::AlignCenter);
    heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* grid = new QGridLayout(this);
    grid->addWidget(rightAligned("Find What:"), 0, 0);
    grid->addWidget(m_findEdit, 0, 1, 1, 2);
    grid->addWidget(m_findButton, 0, 3);
    grid->addWidget(rightAligned("File Types:"), 1, 0);
    grid->addWidget(m_asmBox, 1, 1);
    grid->addWidget(m_txtBox, 1, 2);
    grid->addWidget(m_incBox, 2, 1);
    grid->addWidget(m_allBox, 2, 2);
    grid->addWidget(m_matchCaseBox, 3, 1);
    grid->addWidget(m_wholeWordBox, 3, 2);
    grid->addWidget(closeButton, 3, 3);
    grid->addWidget(heading, 4, 0, 1, 4);
    grid->addWidget(rightAligned("Find What:"), 5, 0);
    grid->addWidget(m_fileFindEdit, 5, 1, 1, 2);
    grid->addWidget(m_findFileButton, 5, 3);
    grid->addWidget(rightAligned("Drive:"), 6, 0);
    grid->addWidget(m_driveList, 6, 1);
    grid->addWidget(rightAligned("Found:"), 7, 0);
    grid->addWidget(m_foundEdit, 7, 1, 1, 2);
    grid->addWidget(m_openButton, 7, 3);

    for (QLineEdit* edit : {m_findEdit, m_fileFindEdit, m_foundEdit})
        connect(edit, &QLineEdit::textChanged, this, &CFindInFilesDlg::applyEnableRules);
    connect(m_findButton, &QPushButton::clicked, this, [this] {
        readControls();
        accept();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_findFileButton, &QPushButton::clicked, this,
            [this] { m_foundEdit->setText("Found it"); });
}

void CFindInFilesDlg::OnInitDialog() {
    putMembers();
    applyEnableRules();
    m_driveList->setCurrentIndex(0);
}

void CFindInFilesDlg::putMembers() {
    m_driveList->setCurrentIndex(m_driveIndex);
    m_findEdit->setText(m_findText);
    m_fileFindEdit->setText(m_fileFindText);
    m_foundEdit->setText(m_foundText);
    m_matchCaseBox->setChecked(m_matchCase);
    m_wholeWordBox->setChecked(m_matchWholeWord);
    m_allBox->setChecked(m_allTypes);
    m_asmBox->setChecked(m_asmFiles);
    m_incBox->setChecked(m_incFiles);
    m_txtBox->setChecked(m_txtFiles);
}

void CFindInFilesDlg::readControls() {
    m_driveIndex = m_driveList->currentIndex();
    m_findText = m_findEdit->text();
    m_fileFindText = m_fileFindEdit->text();
    m_foundText = m_foundEdit->text();
    m_matchCase = m_matchCaseBox->isChecked();
    m_matchWholeWord = m_wholeWordBox->isChecked();
    m_allTypes = m_allBox->isChecked();
    m_asmFiles = m_asmBox->isChecked();
    m_incFiles = m_incBox->isChecked();
    m_txtFiles = m_txtBox->isChecked();
}

void CFindInFilesDlg::applyEnableRules() {
    m_findButton->setEnabled(!m_findEdit->text().isEmpty());
    m_findFileButton->setEnabled(!m_fileFindEdit->text().isEmpty());
    m_openButton->setEnabled(!m_foundEdit->text().isEmpty());
}

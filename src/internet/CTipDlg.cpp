/*
 * Builds the tip dialog in code and runs it modally. showTips() constructs it, calls
 * OnInitDialog() to set the check box and load the text, and only then shows it. The Next button
 * goes through the same OnNextTip() as the initial fill, while a click on the check box goes
 * straight to the profile.
 */
#include "internet/CTipDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include "internet/ProgramResources.h"
#include "platform/DialogUnits.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

CTipDlg::CTipDlg(QWidget* parent)
    : QDialog(parent), m_tip(new QTextEdit),
      m_startupBox(new QCheckBox("&Display tips at startup?")) {
    setObjectName(Control::Dialog);
    setWindowTitle("Tip of the Day");
    DialogUnits::setUp(*this, "Courier New", 9, 239, 150);

    auto* iconPanel = new QLabel;
    iconPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    iconPanel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    iconPanel->setPixmap(ProgramResources::applicationIcon().pixmap(32, 32));
    m_tip->setObjectName(Control::Tip);
    m_tip->setReadOnly(true);
    m_tip->setAcceptRichText(false);
    m_startupBox->setObjectName(Control::ShowAtStartup);
    auto* next = new QPushButton("&Next tip...");
    next->setObjectName(Control::NextTip);
    next->setDefault(true);
    auto* close = new QPushButton("&Close");
    close->setObjectName(Control::Close);
    // Keeps Enter on the Next button even while Close has the focus.
    close->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(iconPanel, 0, 0);
    grid->addWidget(m_tip, 0, 1, 1, 3);
    grid->addWidget(m_startupBox, 1, 1);
    grid->addWidget(next, 1, 2);
    grid->addWidget(close, 1, 3);
    grid->setColumnStretch(1, 1);

    connect(next, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal comes from the user only; setChecked() in OnInitDialog() does not send
    // it, so opening the dialog writes nothing to the profile.
    connect(m_startupBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_showAtStartup = checked;
        ProfileKeys::tips.write(checked ? 1 : 0);
    });
}

void CTipDlg::OnInitDialog() {
    m_startupBox->setChecked(m_showAtStartup);
    if (ProfileKeys::tips.isSet())
        m_startupBox->setChecked(true);
    // Fills the text before the dialog is shown, without waiting for a press of Next.
    OnNextTip();
}

void CTipDlg::OnNextTip() {
    // The whole text is replaced, outside the undo history.
    m_tip->setUndoRedoEnabled(false);
    // The tip is stored with \r\n line ends; each pair becomes a single \n.
    m_tip->setPlainText(QString::fromLatin1(kTip).replace("\r\n", "\n"));
}

void CTipDlg::showTips() {
    CTipDlg dialog;
    dialog.OnInitDialog();
    UserDialogs::current().run(dialog);
}

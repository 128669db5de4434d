#include "app/InstallLocationDialog.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/UserDialogs.h"

namespace {

// The empty lines at the end make the text taller than its box, so that it can be scrolled.
constexpr const char* kDisclaimer =
    "Use at your own risk.\r\n\r\nPlease note that it is no where finished or complete.\r\n\r\n"
    "Use at your own risk.\r\n\r\nPlease let me know what errors you find.\r\n\r\n"
    "Comments welcome.\r\n\r\nSimply scroll down to active the accept button.\r\n"
    " (May need to use the arrows instead of the bar)\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";

constexpr int kDisclaimerLines = 6;

} // namespace

InstallLocationDialog::InstallLocationDialog(const QString& folder, QWidget* parent)
    : QDialog(parent), m_disclaimer(new QPlainTextEdit), m_folder(new QLineEdit),
      m_accept(new QPushButton("Accept")) {
    setObjectName(Control::Dialog);
    setWindowTitle("First Time Install");

    auto* intro = new QLabel("Either this is the first time install window or the path below "
                             "does not point to the install directory.  Please correct and "
                             "continue.");
    intro->setAlignment(Qt::AlignCenter);
    intro->setWordWrap(true);

    m_disclaimer->setObjectName(Control::Disclaimer);
    m_disclaimer->setReadOnly(true);
    // Wrapped at the box's width: its lines are longer than the box is wide.
    m_disclaimer->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_disclaimer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_disclaimer->setFixedHeight(m_disclaimer->fontMetrics().lineSpacing() * kDisclaimerLines +
                                 2 * m_disclaimer->frameWidth() +
                                 int(m_disclaimer->document()->documentMargin() * 2));

    m_folder->setObjectName(Control::Folder);
    auto* browse = new QPushButton("...");
    browse->setObjectName(Control::Browse);
    m_accept->setObjectName(Control::Accept);
    m_accept->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName(Control::Cancel);

    auto* group = new QGroupBox("Please enter directory where this");
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(" program resides:"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(browse);
    groupLayout->addLayout(folderRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_disclaimer);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // The disclaimer goes in and Accept starts disabled before the folder is filled in.
    m_disclaimer->setPlainText(QString(kDisclaimer).replace("\r\n", "\n"));
    m_accept->setEnabled(false);
    m_folder->setText(folder);

    connect(m_folder, &QLineEdit::textChanged, this, &InstallLocationDialog::updateAccept);
    connect(m_disclaimer->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &InstallLocationDialog::updateAccept);
    connect(browse, &QPushButton::clicked, this, &InstallLocationDialog::browse);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateAccept();
}

QString InstallLocationDialog::folder() const {
    return m_folder->text();
}

void InstallLocationDialog::updateAccept() {
    // The scroll position of a plain text box counts in lines: past 0 means the first
    // visible line is below the first.
    m_accept->setEnabled(!m_folder->text().isEmpty() &&
                         m_disclaimer->verticalScrollBar()->value() > 0);
}

void InstallLocationDialog::browse() {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::Folder;
    choice.caption = "Select the directory VKELTO.EXE resides";
    choice.directory = m_folder->text();
    const QStringList chosen = UserDialogs::current().choose(choice);
    // The chooser's answer is kept exactly as it comes.
    if (!chosen.isEmpty())
        m_folder->setText(chosen.first());
}

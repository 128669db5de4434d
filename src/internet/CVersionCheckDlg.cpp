/*
 * Asks for consent, then runs a dialog that fetches a versions file and shows what it says about
 * two products. GetInfo() starts the animation and the fetch; the fetch answers later through its
 * finished or failed signal, which leads to showFile() or fetchFailed(). Both stop the animation
 * and end with fetchEnded(), so a listener gets one signal for either outcome. A new fetch can be
 * started from the same dialog at any time.
 */
#include "internet/CVersionCheckDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "internet/CAnimateCtrl.h"
#include "internet/ProgramResources.h"
#include "internet/VersionFile.h"
#include "platform/DialogUnits.h"
#include "platform/ProfileKeys.h"
#include "platform/UserDialogs.h"

namespace {

QLineEdit* fieldEdit(const char* id) {
    auto* edit = new QLineEdit;
    edit->setObjectName(id);
    edit->setReadOnly(true);
    return edit;
}

// Makes a read-only comments box whose height is capped at four lines of its font; longer text is
// reached with the scroll bar, which is shown at all times.
QPlainTextEdit* commentsEdit(const char* id) {
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(id);
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setMaximumHeight(edit->fontMetrics().height() * 4);
    return edit;
}

// The form layout makes the group box the parent of the three edits, so Qt deletes them with it;
// the Fields members only point to them.
QGroupBox* productGroup(const QString& title, QLineEdit* version, QLineEdit* date,
                        QPlainTextEdit* comments) {
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow("Latest Version:", version);
    form->addRow("Date:", date);
    form->addRow("Comments:", comments);
    return group;
}

} // namespace

// The edits are created without a parent in the initialiser list and get one when productGroup()
// and the layouts below take them in.
CVersionCheckDlg::CVersionCheckDlg(CommandRouter::ExceptionHandler report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)),
      m_animation(new CAnimateCtrl), m_environment{fieldEdit(Control::EnvironmentVersion),
                                                   fieldEdit(Control::EnvironmentDate),
                                                   commentsEdit(Control::EnvironmentComments)},
      m_assembler{fieldEdit(Control::AssemblerVersion), fieldEdit(Control::AssemblerDate),
                  commentsEdit(Control::AssemblerComments)},
      m_hangup(new QCheckBox("Hangup when Done?")) {
    setObjectName(Control::Dialog);
    setWindowTitle("Version Check");
    DialogUnits::setUp(*this, "Courier New", 9, 227, 228);

    auto* intro = new QLabel(
        "To retreive version information from the internet, press the \"Get Info\" button below");
    intro->setAlignment(Qt::AlignCenter);
    intro->setWordWrap(true);
    m_animation->setObjectName(Control::Animation);

    auto* getInfo = new QPushButton("&Get Info");
    getInfo->setObjectName(Control::GetInfo);
    getInfo->setDefault(true);
    auto* close = new QPushButton("Close");
    close->setObjectName(Control::Close);
    close->setAutoDefault(false);
    m_hangup->setObjectName(Control::HangUp);
    m_hangup->setEnabled(false);
    // Right-to-left direction puts the check mark to the right of its text.
    m_hangup->setLayoutDirection(Qt::RightToLeft);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(getInfo);
    buttons->addWidget(close);
    buttons->addStretch();
    buttons->addWidget(m_hangup);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);
    layout->addWidget(
        productGroup("VKELTO", m_environment.version, m_environment.date, m_environment.comments));
    layout->addWidget(
        productGroup("KELTO", m_assembler.version, m_assembler.date, m_assembler.comments));
    layout->addLayout(buttons);

    connect(getInfo, &QPushButton::clicked, this, &CVersionCheckDlg::GetInfo);
    // Closing goes through accept(), because reject() is overridden to start a fetch and would
    // leave the dialog open.
    connect(close, &QPushButton::clicked, this, [this] {
        // Read as the dialog closes; nothing uses it.
        m_hangupWhenDone = m_hangup->isChecked();
        accept();
    });
    connect(&m_fetch, &VersionFetch::finished, this, &CVersionCheckDlg::showFile);
    connect(&m_fetch, &VersionFetch::failed, this, &CVersionCheckDlg::fetchFailed);
}

// Esc and the close box arrive here through QDialog. The base reject() is not called, so the
// dialog stays visible and the close is ignored.
void CVersionCheckDlg::reject() {
    GetInfo();
}

void CVersionCheckDlg::GetInfo() {
    // Each press starts afresh; a fetch still running is abandoned.
    m_animation->Open(ProgramResources::kVersionCheckClip);
    m_animation->Play();
    // The address is read from the profile at each press, so a changed setting counts from the
    // next fetch on.
    m_fetch.start(QUrl(ProfileKeys::VersionFileUrl.read()));
}

// Lines for neither product are skipped. If a product has several lines the last one wins, and a
// product without a line keeps what its fields showed before.
void CVersionCheckDlg::showFile(const QByteArray& file) {
    for (const QString& line : VersionFile::lines(file)) {
        const VersionFile::Record record = VersionFile::readLine(line);
        if (record.product == VersionFile::Product::Environment)
            fill(m_environment, record.version, record.date, record.comments);
        else if (record.product == VersionFile::Product::Assembler)
            fill(m_assembler, record.version, record.date, record.comments);
    }
    endFetch();
}

void CVersionCheckDlg::fetchFailed(const QString& errorText) {
    // The fields keep what they showed; the animation stops before the error is reported.
    m_animation->Close();
    // The error is wrapped in an exception pointer without being thrown, as the handler expects
    // one. With an empty handler the report is left out, but fetchEnded() is still sent.
    if (m_report)
        m_report(std::make_exception_ptr(CInternetException(errorText)), kGetInfoId);
    emit fetchEnded();
}

void CVersionCheckDlg::endFetch() {
    m_animation->Close();
    emit fetchEnded();
}

void CVersionCheckDlg::fill(const Fields& fields, const QString& version, const QString& date,
                            const QString& comments) {
    fields.version->setReadOnly(false);
    fields.date->setReadOnly(false);
    fields.comments->setReadOnly(false);
    fields.version->setText(version);
    fields.date->setText(date);
    fields.comments->setPlainText(comments);
}

void VersionCheck::run(const CommandRouter::ExceptionHandler& report) {
    // Any answer but Yes ends here, before the dialog exists. After a Yes nothing is fetched until
    // the user asks for it in the dialog.
    if (UserDialogs::message(kConsentQuestion, UserDialogs::Icon::None,
                             UserDialogs::Buttons::YesNo) != UserDialogs::Answer::Yes)
        return;
    CVersionCheckDlg dialog(report);
    UserDialogs::current().run(dialog);
}

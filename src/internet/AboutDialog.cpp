/*
 * Builds the About box in code and runs it modally. The constructor lays out the controls and
 * wires the buttons, OnInitDialog() then puts the version text on the version button, and
 * showAbout() does both before handing the dialog to UserDialogs. The version button leads on to
 * the version check, the site button to the product page.
 */
#include "internet/AboutDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "internet/CVersionCheckDlg.h"
#include "internet/ProgramResources.h"
#include "internet/WebLinks.h"
#include "platform/DialogUnits.h"
#include "platform/UserDialogs.h"

CAboutDlg::CAboutDlg(const CommandRouter::ExceptionHandler& report, QWidget* parent)
    : QDialog(parent) {
    setObjectName(Control::Dialog);
    setWindowTitle("About kelto");
    DialogUnits::setUp(*this, "MS Sans Serif", 8, 200, 90);

    auto* icon = new QLabel;
    icon->setPixmap(ProgramResources::applicationIcon().pixmap(32, 32));
    auto* product = new QLabel("Quintara Visual Assembler");
    product->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* maker = new QLabel("Vandrell Software");
    maker->setAlignment(Qt::AlignCenter);
    auto* purpose = new QLabel("A development environment for the KELTO x86 assembler");
    purpose->setAlignment(Qt::AlignCenter);

    auto* done = new QPushButton("Done");
    done->setObjectName(Control::Ok);
    done->setDefault(true);
    auto* site = new QPushButton(WebLinks::productPage());
    site->setObjectName(Control::Site);
    // With auto-default left on, the button would become the default when it takes the focus, and
    // Enter would no longer press Done.
    site->setAutoDefault(false);
    auto* version = new QPushButton("v??.??.??");
    version->setObjectName(Control::Version);
    version->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(product, 0, 1);
    grid->addWidget(version, 0, 2);
    grid->addWidget(maker, 1, 1, 1, 2);
    grid->addWidget(purpose, 2, 0, 1, 3);
    grid->addWidget(site, 3, 0, 1, 2);
    grid->addWidget(done, 3, 2);

    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(site, &QPushButton::clicked, this, [] { WebLinks::open(WebLinks::productPage()); });
    // The handler is copied into the lambda, so a click does not depend on the caller's reference
    // still being valid.
    connect(version, &QPushButton::clicked, this, [report] { VersionCheck::run(report); });
}

void CAboutDlg::OnInitDialog() {
    // The button is found by its object name, as the dialog keeps no pointer to it.
    if (auto* version = findChild<QPushButton*>(Control::Version))
        version->setText(kVersionText);
}

void CAboutDlg::showAbout(const CommandRouter::ExceptionHandler& report) {
    CAboutDlg dialog(report);
    dialog.OnInitDialog();
    UserDialogs::current().run(dialog);
}

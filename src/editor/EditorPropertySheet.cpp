/*
 * Builds a tabbed dialog whose pages are filled in lazily and asked for their values together.
 * Showing a tab runs that page's initialize(), which calls OnInitDialog() once. OK and Apply both
 * go through applyPages(), which asks the initialized pages in tab order; a page's modified signal
 * enables Apply, and a fully successful pass disables it again.
 */
#include "editor/EditorPropertySheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/UserDialogs.h"

CPropertyPage::CPropertyPage(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
}

void CPropertyPage::initialize() {
    if (m_initialized)
        return;
    // Set before the virtual call, so a nested initialize() from within OnInitDialog() returns at
    // once.
    m_initialized = true;
    OnInitDialog();
}

CPropertySheet::CPropertySheet(const QString& caption, const QString& objectName, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(Control::Ok);
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(Control::Cancel);
    m_buttons->button(QDialogButtonBox::Apply)->setObjectName(Control::Apply);
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    // OK is wired to onOk() rather than straight to accept(), because a page may refuse and must
    // then keep the sheet open.
    connect(m_buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &CPropertySheet::onOk);
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &CPropertySheet::onApply);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (CPropertyPage* shown = page(index))
            shown->initialize();
    });
}

void CPropertySheet::addPage(CPropertyPage* page, const QString& title) {
    // Stored before addTab(): adding the first tab emits currentChanged, and the handler looks the
    // page up here.
    m_pages.push_back(page);
    m_tabs->addTab(page, title);
    connect(page, &CPropertyPage::modified, this,
            [this] { m_buttons->button(QDialogButtonBox::Apply)->setEnabled(true); });
}

CPropertyPage* CPropertySheet::page(int index) const {
    if (index < 0 || index >= pageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

void CPropertySheet::setCurrentPage(int index) {
    m_tabs->setCurrentIndex(index);
    // Selecting the tab that is already current emits no signal, so the page is initialized
    // directly; a repeat does nothing.
    if (CPropertyPage* shown = page(index))
        shown->initialize();
}

QPushButton* CPropertySheet::button(int standardButton) const {
    return m_buttons->button(static_cast<QDialogButtonBox::StandardButton>(standardButton));
}

int CPropertySheet::DoModal() {
    setCurrentPage(0);
    return UserDialogs::current().run(*this);
}

bool CPropertySheet::applyPages() {
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* each = m_pages[i];
        if (!each->isInitialized())
            continue;
        // Pages are not rolled back. If the second of three refuses, the first has already taken
        // its values, the third is not asked, and Apply keeps its state.
        if (!each->OnOK()) {
            m_tabs->setCurrentIndex(static_cast<int>(i));
            return false;
        }
    }
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    return true;
}

void CPropertySheet::onOk() {
    if (applyPages())
        accept();
}

void CPropertySheet::onApply() {
    applyPages();
}

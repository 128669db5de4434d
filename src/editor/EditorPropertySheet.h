#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QTabWidget;

// One page of a property sheet. A page is set up the first time it is shown, and only pages
// set up take part when the sheet is accepted or applied.
class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyPage(const QString& objectName, QWidget* parent = nullptr);

    bool isInitialized() const { return m_initialized; }
    void initialize();

    // Takes the page's values; false refuses them and keeps the sheet open on this page.
    virtual bool OnOK() { return true; }

signals:
    // The page's values differ from what was last applied: Apply becomes available.
    void modified();

protected:
    virtual void OnInitDialog() {}
    void SetModified() { emit modified(); }

private:
    bool m_initialized = false;
};

// A modal sheet of pages with OK, Cancel and Apply; the first page is selected when it opens.
class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    // The names of the sheet's buttons, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Ok = "1";
        static constexpr const char* Cancel = "2";
        static constexpr const char* Apply = "12321";
    };

    CPropertySheet(const QString& caption, const QString& objectName, QWidget* parent = nullptr);

    void addPage(CPropertyPage* page, const QString& title);
    CPropertyPage* page(int index) const;
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    void setCurrentPage(int index);
    QPushButton* button(int standardButton) const;

    // Sets up the first page and shows the sheet; returns QDialog::Accepted or Rejected.
    int DoModal();

private:
    bool applyPages();
    void onOk();
    void onApply();

    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    std::vector<CPropertyPage*> m_pages;
};

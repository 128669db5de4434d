#pragma once

#include <QDialog>
#include <QString>

#include "editor/EditorPropertySheet.h"

class CKeltoDoc;
class CKeltoView;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// "Go To..": the kind of item (only "Line") and the number to go to.
class CGoToDlg : public QDialog {
    Q_OBJECT
public:
    explicit CGoToDlg(QWidget* parent = nullptr);

    // The list's caret index when "Go To" was pressed; 0 is "Line".
    int kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    QListWidget* m_kinds;
    QLineEdit* m_field;
    QPushButton* m_goTo;
    int m_kind = -1;
    QString m_text;
};

// "Insert Signature": the stored signature, editable before it is inserted.
class CSignatureDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSignatureDlg(QWidget* parent = nullptr);

    // The text with CR LF line breaks, as it is stored and inserted.
    QString text() const;
    void setText(const QString& text);

    static constexpr int kMaxLength = 2000;

private:
    QPlainTextEdit* m_field;
};

// "General": the file's name, size and lines, and the tab width of its view.
class CPropsGen : public CPropertyPage {
    Q_OBJECT
public:
    CPropsGen(CKeltoDoc* document, CKeltoView& view, QWidget* parent = nullptr);
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    CKeltoDoc* m_document;
    CKeltoView& m_view;
    QLineEdit* m_fileName;
    QLineEdit* m_size;
    QLineEdit* m_saved;
    QLineEdit* m_lines;
    QLineEdit* m_tabs;
    QCheckBox* m_setDefault;
};

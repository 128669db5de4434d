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
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "157";
        static constexpr const char* Kinds = "1036";
        static constexpr const char* Where = "1041";
        static constexpr const char* GoTo = "1";
        static constexpr const char* Close = "2";
    };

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
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Dialog = "173";
        static constexpr const char* Signature = "1075";
        static constexpr const char* Ok = "1";
        static constexpr const char* Cancel = "2";
    };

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
    // The names of the dialog and its controls: the numbers the dialog's layout has always
    // given them, by which the program and its tests find them.
    struct Control {
        static constexpr const char* Page = "151";
        static constexpr const char* FileName = "1025";
        static constexpr const char* Lines = "1026";
        static constexpr const char* Size = "1027";
        static constexpr const char* Saved = "1028";
        static constexpr const char* Tabs = "1029";
        static constexpr const char* SetDefault = "1030";
    };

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

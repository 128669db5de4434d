#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class CKeltoView;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// What the Find and Replace dialogs search for.
struct SearchRequest {
    QString what;
    QString with;
    bool matchCase = false;
    bool wholeWord = false;
    bool down = true;
};

// Finds the next match of the request in the view, starting after the selection (or before
// it when searching up), and selects it. Returns false when there is none.
bool findInView(CKeltoView& view, const SearchRequest& request);
// Replaces the selection when it is a match, then finds the next one.
bool replaceInView(CKeltoView& view, const SearchRequest& request);
// Replaces every match in the text as one undo step; returns how many were replaced.
int replaceAllInView(CKeltoView& view, const SearchRequest& request);

// The modeless Find and Replace dialog; the controls carry object names for tests.
class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    FindReplaceDialog(bool replace, QWidget* parent);
    void setTarget(CKeltoView* view);
    SearchRequest request() const;
    void setWhat(const QString& text);

signals:
    void searched(const SearchRequest& request);

private:
    void findNext();
    void replaceOne();
    void replaceAll();

    QPointer<CKeltoView> m_view;
    QLineEdit* m_what;
    QLineEdit* m_with = nullptr;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    QRadioButton* m_down = nullptr;
};

// Keeps the last search for Find Next (F3) and owns the dialogs while they are shown.
class FindReplace : public QObject {
    Q_OBJECT
public:
    explicit FindReplace(QObject* parent = nullptr);
    ~FindReplace() override;

    void showFind(CKeltoView& view);
    void showReplace(CKeltoView& view);
    void findNext(CKeltoView& view);
    bool hasSearch() const { return !m_last.what.isEmpty(); }
    FindReplaceDialog* dialog() const { return m_dialog; }

private:
    void show(CKeltoView& view, bool replace);

    SearchRequest m_last;
    QPointer<FindReplaceDialog> m_dialog;
};

void reportNotFound(const QString& what);

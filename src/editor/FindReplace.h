#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <optional>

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
    // what is a regular expression and with may name its groups (\1 to \9, \0 the match).
    bool regex = false;
    // Past the end (or the start) of the text the search goes on from the other end.
    bool wrap = false;
};

// Stopped: the search took too long (a pattern that backtracks without end) and gave up.
enum class SearchResult { NotFound, Found, Wrapped, Invalid, Stopped };

// Finds the next match of the request in the view, starting after the selection (or before
// it when searching up), and selects it.
SearchResult searchInView(CKeltoView& view, const SearchRequest& request);
// The same, telling only whether a match was selected.
bool findInView(CKeltoView& view, const SearchRequest& request);
// Replaces the selection when it is a match, then finds the next one.
SearchResult replaceInView(CKeltoView& view, const SearchRequest& request);
// Replaces every match in the text as one undo step; returns how many were replaced, no value
// when the search was stopped (the text is then left as it was).
std::optional<int> replaceAllInView(CKeltoView& view, const SearchRequest& request);

// The modeless Find and Replace dialog; the controls carry object names for tests.
class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    FindReplaceDialog(bool replace, QWidget* parent);
    // Whether this is the Replace dialog (it alone has a Replace With field).
    bool isReplace() const { return m_with != nullptr; }
    void setTarget(CKeltoView* view);
    SearchRequest request() const;
    void setWhat(const QString& text);
    // Ticks the options as a request had them.
    void setOptions(const SearchRequest& request);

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
    QCheckBox* m_regex;
    QCheckBox* m_wrap;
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

    // The status bar's notes of a search that went on from the other end of the text.
    static constexpr const char* kWrappedDown =
        "Passed the end of the text; the search went on from the start";
    static constexpr const char* kWrappedUp =
        "Passed the start of the text; the search went on from the end";

private:
    void show(CKeltoView& view, bool replace);

    SearchRequest m_last;
    QPointer<FindReplaceDialog> m_dialog;
};

void reportNotFound(const QString& what);

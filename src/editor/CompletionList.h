#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CKeltoView;
class SymbolIndex;

// The list of the keywords of the colouring table and the symbols of the index that complete
// the word before the caret, each with its kind: on request, and by itself once three letters
// of a word are typed while the "autocomplete" choice is on. Enter or Tab puts the chosen name
// in place of the word, spelled as listed, as one step of undo; Escape closes the list and
// nothing else ever goes in.
class CompletionList : public QObject {
    Q_OBJECT
public:
    explicit CompletionList(CKeltoView& view);

    // Opens the list for the word before the caret; false when nothing completes it.
    bool show();

    // The entries that complete the prefix, regardless of case, as listed: "name (kind)",
    // in alphabetical order ignoring case. Keywords only when there is no index.
    static QStringList entries(const QString& prefix, const SymbolIndex* index);
    // The name an entry puts in.
    static QString nameOf(const QString& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void characterAdded(int character);
    void chosen(const char* entry, int wordStart);
    bool isOpen() const;
    // Whether the entry the list has selected is the word before the caret, case aside.
    bool wordIsComplete() const;

    CKeltoView& m_view;
};

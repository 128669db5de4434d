#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "mainframe/FileSearch.h"
#include "symbols/Symbol.h"

class CKeltoView;
class DocumentManager;
class QMainWindow;
class SymbolIndex;

// Moving through the program by its symbols: to the definition of the name at the caret, to
// its uses, and back and forth along the places jumped from and to.
class SymbolNavigation : public QObject {
    Q_OBJECT
public:
    SymbolNavigation(QMainWindow& frame, DocumentManager& documents, SymbolIndex& index);

    // One definition opens its file with the name selected; several are listed in the Find
    // Results pane; none is said in the status bar.
    void goToDefinition();
    // Every use of the name at the caret in the indexed files, in the Find Results pane.
    void findReferences();
    // Opens the file of a symbol with its name selected, as a jump Go Back returns from.
    void goToSymbol(const QString& path, const Symbol& symbol);

    bool canGoBack() const { return !m_back.isEmpty(); }
    bool canGoForward() const { return !m_forward.isEmpty(); }
    void goBack();
    void goForward();

    // The bytes of a file as the program has them: an open document's current text, otherwise
    // the file's; nothing when it cannot be read.
    static std::optional<QByteArray> textOf(DocumentManager& documents, const QString& path);
    // One line (from 0) of that text, without its line break.
    static QByteArray lineText(DocumentManager& documents, const QString& path, int line);
    // The open document's view of the file, or nullptr.
    static CKeltoView* openViewOf(DocumentManager& documents, const QString& path);

private:
    struct Place {
        QString path;
        int position = 0; // the caret, as a character index
    };

    // The name at the active view's caret; "" (and said in the status bar) when there is none.
    QString nameAtCaret() const;
    std::optional<Place> currentPlace() const;
    void jumpTo(const FileSearch::Match& match);
    bool open(const Place& place);
    void say(const QString& message) const;

    QMainWindow& m_frame;
    DocumentManager& m_documents;
    SymbolIndex& m_index;
    QList<Place> m_back;
    QList<Place> m_forward;
};

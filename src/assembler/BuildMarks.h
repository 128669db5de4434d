#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/ProfileKeys.h"

class CKeltoDoc;
class CKeltoView;
class DocumentManager;

// The marks of the last assembler run on the lines its messages name: an error marker in
// the symbol margin and the message beneath the line, with KELTO's catalogue explanation for
// KELTO's messages. A symbol the assembler did not find is underlined with the defined names
// closest to it offered ("Did you mean ...?"); a click on the word lists them and one puts
// itself in its place. Open
// windows are marked when the run ends, windows opened later when they open; the marks stay
// until the next run, until their line is edited, or until they are cleared.
class BuildMarks : public QObject {
    Q_OBJECT
public:
    // Shares margin 1 with the bookmarks, which use marker 1.
    static constexpr int kMarker = 2;
    static constexpr int kMargin = 1;
    // Underlines a word the assembler did not know while defined names come close to it.
    static constexpr int kSuggestionIndicator = 9;

    // The marks of the documents' windows, made on first use.
    static BuildMarks& of(DocumentManager& documents);

    // Marks the lines the run's messages name, in the files Go To would open for them, the
    // output read as the assembler of the given kind prints it. Nothing is marked while
    // "Show Build Marks" is off.
    void place(const QByteArray& output, const QString& assembledSource,
               int assemblerKind = ProfileKeys::kAssemblerKelto);
    void clear();
    bool isEmpty() const;

    // Moves to the next (or previous) marked line after the caret, across the marked files in
    // the order the run named them, opening a file as Go To does; from the last mark it goes
    // round to the first.
    void goToNext(bool forward);

    // The marked lines of one file (from 1), in order; empty for a file without marks.
    QList<int> markedLines(const QString& path);

private:
    explicit BuildMarks(DocumentManager& documents);

    struct Mark {
        QString path; // canonical
        int line = 0; // from 1, following the edits of an open window; 0 once edited away
        QString text;
        // The messages of a "Symbol not defined" error on the line, with their continuations.
        QString undefinedMessage;
        // The word the assembler did not know and the defined names closest to it.
        QString unknownWord;
        QStringList suggestions;
    };

    void markOpenWindows();
    void markView(CKeltoView& view, const QString& path);
    void unmarkView(CKeltoView& view);
    // Before a change to a marked window's text.
    void changing(CKeltoView* view, int position, int type, const char* text, int length);
    // Brings the lines of the marks whose window's lines moved up to date.
    void followLines();
    // Underlines the unknown word of the mark's line and returns the mark's text with the
    // names offered for it; the text as it is when nothing comes close.
    QString suggest(CKeltoView& view, Mark& mark);
    // A click on an underlined word: the names offered, in a menu at the word.
    void offerSuggestions(CKeltoView* view, int position);

    DocumentManager& m_documents;
    QList<Mark> m_marks;
    // Each marked window with the marker handles of its marks (handle to index in m_marks).
    struct Marked {
        QPointer<CKeltoView> view;
        QString path;
        QHash<int, int> handles; // handle -> mark
        bool moved = false;      // lines went or came since the marks' lines were read
        QMetaObject::Connection modified;
        QMetaObject::Connection clicked;
    };
    QList<Marked> m_marked;
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/ProfileKeys.h"

class CKeltoDoc;
class CKeltoView;
class DocumentManager;

// The marks of the last assembler run on the lines its messages name: an error marker in
// the symbol margin and the message with its explanation (KELTO's catalogue text) beneath
// the line. Open
// windows are marked when the run ends, windows opened later when they open; the marks stay
// until the next run, until their line is edited, or until they are cleared.
class BuildMarks : public QObject {
    Q_OBJECT
public:
    // Shares margin 1 with the bookmarks, which use marker 1.
    static constexpr int kMarker = 2;
    static constexpr int kMargin = 1;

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
    };

    void markOpenWindows();
    void markView(CKeltoView& view, const QString& path);
    void unmarkView(CKeltoView& view);
    // Before a change to a marked window's text.
    void changing(CKeltoView* view, int position, int type, const char* text, int length);
    // Brings the lines of the marks whose window's lines moved up to date.
    void followLines();

    DocumentManager& m_documents;
    QList<Mark> m_marks;
    // Each marked window with the marker handles of its marks (handle to index in m_marks).
    struct Marked {
        QPointer<CKeltoView> view;
        QString path;
        QHash<int, int> handles; // handle -> mark
        bool moved = false;      // lines went or came since the marks' lines were read
        QMetaObject::Connection modified;
    };
    QList<Marked> m_marked;
};

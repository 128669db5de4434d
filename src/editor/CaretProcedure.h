#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include "symbols/SymbolIndex.h"

// The procedure a line of one file is in, from the extents the symbol index read. The file's
// procedures are taken from the index once after each change of its symbols, so that asking
// on every move of the caret costs a search among them, not a pass over the file's symbols.
class CaretProcedure {
public:
    CaretProcedure() = default;
    ~CaretProcedure();
    CaretProcedure(const CaretProcedure&) = delete;
    CaretProcedure& operator=(const CaretProcedure&) = delete;

    // The innermost procedure of the file (as the document names it) holding the line (from
    // 0); empty when none does or there is no index.
    QString at(SymbolIndex* index, const QString& path, int line);

private:
    struct Extent {
        int first = 0;
        int last = 0; // the ENDP's line; the end of the file while none closes it
        QString name;
        int reach = 0; // the furthest last line of this and every procedure above it
    };

    void follow(SymbolIndex* index, const QString& path);
    void read();

    QPointer<SymbolIndex> m_index;
    QString m_documentPath;
    QString m_path; // as the index names it
    QMetaObject::Connection m_updates;
    bool m_stale = true;
    // In the order of their first lines.
    QList<Extent> m_extents;
};

/*
 * Answers which procedure holds a line by binary search over a cached list of extents sorted by
 * first line. A change of index or path makes at() subscribe anew through follow(); the index's
 * update signal merely marks the list stale, and the next at() rebuilds it through read().
 */
#include "editor/CaretProcedure.h"

#include <algorithm>
#include <limits>

CaretProcedure::~CaretProcedure() {
    // The connected lambda captures this but its context is the index, so the connection would
    // otherwise outlive this object.
    QObject::disconnect(m_updates);
}

QString CaretProcedure::at(SymbolIndex* index, const QString& path, int line) {
    if (!index || path.isEmpty())
        return {};
    if (index != m_index || path != m_documentPath)
        follow(index, path);
    if (m_stale)
        read();
    // The last procedure to start at or above the line, or one that holds it.
    auto after =
        std::upper_bound(m_extents.cbegin(), m_extents.cend(), line,
                         [](int wanted, const Extent& extent) { return wanted < extent.first; });
    while (after != m_extents.cbegin()) {
        --after;
        // None from here up reaches the line: the caret between procedures costs no walk.
        if (after->reach < line)
            return {};
        if (after->last >= line)
            return after->name;
    }
    return {};
}

void CaretProcedure::follow(SymbolIndex* index, const QString& path) {
    QObject::disconnect(m_updates);
    m_index = index;
    m_documentPath = path;
    m_path = SymbolIndex::normalPath(path);
    m_stale = true;
    m_updates =
        QObject::connect(index, &SymbolIndex::updated, index, [this](const QString& updated) {
            if (updated == m_path)
                m_stale = true;
        });
}

void CaretProcedure::read() {
    m_stale = false;
    m_extents.clear();
    for (const Symbol& symbol : m_index->symbolsOf(m_path))
        if (symbol.kind == SymbolKind::Procedure)
            m_extents.append({symbol.line,
                              symbol.endLine < 0 ? std::numeric_limits<int>::max() : symbol.endLine,
                              symbol.name, 0});
    std::stable_sort(m_extents.begin(), m_extents.end(),
                     [](const Extent& a, const Extent& b) { return a.first < b.first; });
    int reach = std::numeric_limits<int>::min();
    // The running maximum never falls down the list, which lets at() stop at the first reach that
    // is too small.
    for (Extent& extent : m_extents)
        extent.reach = reach = std::max(reach, extent.last);
}

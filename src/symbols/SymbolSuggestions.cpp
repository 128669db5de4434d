/*
 * Ranks known names by how few edits separate them from a mistyped word. closest discards names by
 * length first, then measures the rest with distance, which fills an edit table row by row.
 */
#include "symbols/SymbolSuggestions.h"

#include <QList>
#include <algorithm>
#include <vector>

namespace SymbolSuggestions {

int distance(const QString& a, const QString& b) {
    const QString s = a.toCaseFolded();
    const QString t = b.toCaseFolded();
    const qsizetype n = s.size();
    const qsizetype m = t.size();
    // Three rows of the table are enough for the swap of neighbours.
    std::vector<int> older(size_t(m + 1)), previous(size_t(m + 1)), current(size_t(m + 1));
    for (qsizetype j = 0; j <= m; ++j)
        previous[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = s[i - 1] == t[j - 1] ? 0 : 1;
            int best = std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1,
                                 previous[size_t(j - 1)] + cost});
            // A swap of neighbours costs one edit and builds on the row two back, so "mvo" is 1
            // from "mov" rather than 2.
            if (i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1])
                best = std::min(best, older[size_t(j - 2)] + 1);
            current[size_t(j)] = best;
        }
        // The two swaps rotate the rows: the finished one becomes previous, and the oldest is
        // reused as current.
        std::swap(older, previous);
        std::swap(previous, current);
    }
    return previous[size_t(m)];
}

QStringList closest(const QString& word, const QStringList& names, int count) {
    // Words of up to 7 characters allow one edit, 8 to 11 allow two.
    const int limit = std::max<int>(1, int(word.size() / 4));
    struct Candidate {
        int distance;
        QString name;
    };
    QList<Candidate> near;
    for (const QString& name : names) {
        // Lengths further apart than the limit cannot come within it.
        if (std::abs(name.size() - word.size()) > limit)
            continue;
        const int d = distance(word, name);
        if (d <= limit)
            near.append({d, name});
    }
    std::stable_sort(near.begin(), near.end(), [](const Candidate& a, const Candidate& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    QStringList found;
    // A count of zero or less gives an empty list.
    for (qsizetype i = 0; i < near.size() && i < count; ++i)
        found << near[i].name;
    return found;
}

} // namespace SymbolSuggestions

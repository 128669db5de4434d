/*
 * Finds a file's symbols by name, whatever the case, by sorting small slots of hash and position
 * and comparing real names among equal hashes. The constructor fills both slot lists and lookups
 * read them. Hashing and comparing fold through the same function, so names that compare equal
 * share a hash.
 */
#include "symbols/NameTable.h"

#include <algorithm>

namespace {

char16_t foldedUnit(QChar c) {
    const char16_t unit = c.unicode();
    if (unit < 128)
        return unit >= 'A' && unit <= 'Z' ? char16_t(unit - 'A' + 'a') : unit;
    return c.toCaseFolded().unicode();
}

bool byHash(const NameTable::Slot& a, const NameTable::Slot& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.position < b.position;
}

} // namespace

NameTable::Key::Key(const QString& name) : m_name(name), m_hash(NameTable::hash(name)) {}

NameTable::NameTable(QList<Symbol> symbols) : m_symbols(std::move(symbols)) {
    m_byHash.reserve(size_t(m_symbols.size()));
    for (qsizetype i = 0; i < m_symbols.size(); ++i)
        if (m_symbols[i].kind != SymbolKind::Include)
            m_byHash.push_back({hash(m_symbols[i].name), int(i)});
    std::sort(m_byHash.begin(), m_byHash.end(), byHash);
    m_firstSpellings = firstOfEachName(m_byHash, [this](const Slot& slot) -> const QString& {
        return m_symbols[slot.position].name;
    });
    // firstOfEachName() answers in hash order; sorting by position brings back the order of the
    // file.
    std::sort(m_firstSpellings.begin(), m_firstSpellings.end(),
              [](const Slot& a, const Slot& b) { return a.position < b.position; });
}

QList<Symbol> NameTable::named(const Key& key) const {
    QList<Symbol> found;
    // Position -1 sorts before any real one, so the search lands on the first slot of the hash:
    // with slots (7,2) and (7,5), {7,-1} finds (7,2).
    auto slot = std::lower_bound(m_byHash.cbegin(), m_byHash.cend(), Slot{key.m_hash, -1}, byHash);
    for (; slot != m_byHash.cend() && slot->hash == key.m_hash; ++slot)
        if (sameName(m_symbols[slot->position].name, key.m_name))
            found.append(m_symbols[slot->position]);
    return found;
}

// FNV-1a over the case-folded UTF-16 units.
quint32 NameTable::hash(QStringView name) {
    quint32 value = 2166136261u;
    for (const QChar c : name) {
        value ^= foldedUnit(c);
        value *= 16777619u;
    }
    return value;
}

bool NameTable::sameName(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldedUnit(a[i]) != foldedUnit(b[i]))
            return false;
    return true;
}

#pragma once

#include <QList>
#include <QString>
#include <algorithm>
#include <vector>

#include "symbols/Symbol.h"

// One file's symbols with their names laid out for lookups regardless of case: the positions of
// the named symbols sorted by a case-blind hash of their names, so that neither building nor
// asking makes a string per name. Built once, then only read, so threads may share it.
class NameTable {
public:
    // A name as it is looked up, hashed once for all the tables it is looked up in.
    class Key {
    public:
        explicit Key(const QString& name);

    private:
        friend class NameTable;
        QString m_name;
        quint32 m_hash;
    };
    // A named symbol: the hash of its name and its position in the list.
    struct Slot {
        quint32 hash;
        int position;
    };

    NameTable() = default;
    explicit NameTable(QList<Symbol> symbols);

    const QList<Symbol>& symbols() const { return m_symbols; }
    // The symbols of that name, in any case, in the file's order. Include lines have no name.
    QList<Symbol> named(const Key& key) const;
    // The first spelling of each name of the file, once per name in any case, in the file's
    // order.
    const std::vector<Slot>& firstSpellings() const { return m_firstSpellings; }

    static quint32 hash(QStringView name);
    static bool sameName(QStringView a, QStringView b);
    // Of items sorted by the hash of their names, those whose name no earlier item has: the
    // earlier ones with the name share its hash, and a name met many times (a local label in
    // every procedure) is compared with the few distinct names of its hash, not with each item.
    template <typename Item, typename NameOf>
    static std::vector<Item> firstOfEachName(const std::vector<Item>& byHash, NameOf nameOf) {
        std::vector<Item> firsts;
        size_t hashStart = 0;
        for (size_t i = 0; i < byHash.size(); ++i) {
            if (i == 0 || byHash[i - 1].hash != byHash[i].hash)
                hashStart = firsts.size();
            const auto sameAsThis = [&](const Item& first) {
                return sameName(nameOf(first), nameOf(byHash[i]));
            };
            if (std::none_of(firsts.cbegin() + qsizetype(hashStart), firsts.cend(), sameAsThis))
                firsts.push_back(byHash[i]);
        }
        return firsts;
    }

private:
    QList<Symbol> m_symbols;
    // By hash, then position.
    std::vector<Slot> m_byHash;
    std::vector<Slot> m_firstSpellings;
};

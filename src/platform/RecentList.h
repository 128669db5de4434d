#pragma once

#include <QString>
#include <QStringList>

// A list of recently used paths in one section of the profile, newest first, under the keys
// prefix1 to prefixN; unused keys hold "".
class RecentList {
public:
    RecentList(const char* section, const char* keyPrefix, int size)
        : m_section(section), m_keyPrefix(keyPrefix), m_size(size) {}

    QStringList paths() const;
    // Puts path at the front, dropping an older entry of the same path and the oldest one
    // beyond the list's size.
    void add(const QString& path) const;
    void remove(const QString& path) const;

private:
    QString key(int index) const;
    void store(const QStringList& paths) const;

    const char* m_section;
    const char* m_keyPrefix;
    int m_size;
};

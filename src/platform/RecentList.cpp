/*
 * Keeps a newest-first list of paths in numbered profile entries, with no copy in memory: add and
 * remove each read the list, edit it and write every slot back.
 */
#include "platform/RecentList.h"

#include "platform/Profile.h"

QString RecentList::key(int index) const {
    // Keys count from 1: index 0 with the prefix "File" gives "File1".
    return QString("%1%2").arg(QLatin1String(m_keyPrefix)).arg(index + 1);
}

QStringList RecentList::paths() const {
    QStringList paths;
    for (int i = 0; i < m_size; ++i) {
        const QString path = Profile::GetProfileString(m_section, key(i), {});
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

void RecentList::store(const QStringList& paths) const {
    // One rewrite of the profile for the whole list, and never half a list in the file.
    const Profile::Batch batch;
    // Slots past the end of paths are cleared, and paths beyond m_size are dropped.
    for (int i = 0; i < m_size; ++i)
        Profile::WriteProfileString(m_section, key(i), i < paths.size() ? paths[i] : QString());
}

void RecentList::add(const QString& path) const {
    QStringList list = paths();
    list.removeAll(path);
    list.prepend(path);
    store(list);
}

void RecentList::remove(const QString& path) const {
    QStringList list = paths();
    list.removeAll(path);
    store(list);
}

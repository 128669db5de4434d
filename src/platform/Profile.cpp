#include "platform/Profile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <filesystem>

#include "platform/ProfileFormat.h"

namespace {

QString path(const QString& section, const QString& key) {
    return section + '/' + key;
}

#ifdef Q_OS_WIN

// The registry key "Software\Vandrell Software\kelto" under the current user, one subkey per
// section. The registry reads and writes one value at a time, so there is nothing to keep.
class ProfileStore {
public:
    static ProfileStore& instance() {
        static ProfileStore store;
        return store;
    }
    QVariant value(const QString& key) { return settings().value(key); }
    void setValue(const QString& key, const QVariant& value) { settings().setValue(key, value); }
    void clear() {
        QSettings all = settings();
        all.clear();
        all.sync();
    }
    void beginBatch() {}
    void endBatch() {}

private:
    static QSettings settings() {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, Profile::kOrganisation,
                         Profile::kApplication);
    }
};

#else

// "Vandrell Software/kelto.conf" in the user's configuration folder, one group per section,
// every value read as plain text. The file is parsed once and kept; it is read again only
// when its size or time changed, and written whole through a temporary file under the same
// lock file QSettings takes, so a copy of the program writing at the same moment neither
// loses its changes nor ours.
class ProfileStore {
public:
    static ProfileStore& instance() {
        static ProfileStore store;
        return store;
    }
    ~ProfileStore() {
        // A destructor must not throw: out of memory at exit, what is unwritten stays so.
        try {
            write();
        } catch (...) {
        }
    }
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    QVariant value(const QString& key) {
        const QMutexLocker locker(&m_mutex);
        refresh();
        return m_values.value(key);
    }

    void setValue(const QString& key, const QVariant& value) {
        const QMutexLocker locker(&m_mutex);
        refresh();
        m_values.insert(key, value);
        m_unwritten.insert(key, value);
        if (m_batches == 0)
            write();
    }

    void clear() {
        const QMutexLocker locker(&m_mutex);
        m_values.clear();
        m_unwritten.clear();
        m_cleared = true;
        if (m_batches == 0)
            write();
    }

    void beginBatch() {
        const QMutexLocker locker(&m_mutex);
        ++m_batches;
    }

    void endBatch() {
        const QMutexLocker locker(&m_mutex);
        if (--m_batches == 0)
            write();
    }

private:
    // What tells a file another writer replaced from the one last seen here; the time has
    // the file system's full resolution, so two writes of the same size a moment apart differ.
    struct Stamp {
        bool exists = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        bool operator==(const Stamp&) const = default;
    };

    // Where QSettings keeps a user's "conf" file, fixed at the first use as QSettings fixes it.
    ProfileStore()
        : m_path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
                 Profile::kOrganisation + '/' + Profile::kApplication + ".conf") {}

    Stamp stampNow() const {
        const std::filesystem::path file(m_path.toStdU16String());
        std::error_code error;
        Stamp stamp;
        stamp.size = std::filesystem::file_size(file, error);
        if (error)
            return {};
        stamp.time = std::filesystem::last_write_time(file, error);
        stamp.exists = !error;
        return stamp;
    }

    // The file as it is now with this process's unwritten changes over it. The stamp is taken
    // before the read, so a change during the read shows as a change at the next look.
    void refresh() {
        const Stamp now = stampNow();
        if (m_loaded && now == m_stamp)
            return;
        QSettings::SettingsMap values;
        if (!m_cleared) {
            QFile file(m_path);
            if (file.open(QIODevice::ReadOnly))
                ProfileFormat::read(file, values);
        }
        for (auto change = m_unwritten.constBegin(); change != m_unwritten.constEnd(); ++change)
            values.insert(change.key(), change.value());
        m_values = values;
        m_stamp = now;
        m_loaded = true;
    }

    // A failure keeps the changes unwritten: they still read back here and go to the file
    // with the next write.
    void write() {
        if (m_unwritten.isEmpty() && !m_cleared)
            return;
        if (!QDir().mkpath(QFileInfo(m_path).path()))
            return;
        // A copy that holds the lock and does not go on (stopped, hung) must not hang this one.
        QLockFile lock(m_path + QLatin1String(".lock"));
        if (!lock.tryLock(kLockWaitMs))
            return;
        refresh();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ProfileFormat::write(buffer, m_values);
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return;
        m_unwritten.clear();
        m_cleared = false;
        m_stamp = stampNow();
    }

    static constexpr int kLockWaitMs = 2000;

    const QString m_path;
    QMutex m_mutex;
    QSettings::SettingsMap m_values;
    QSettings::SettingsMap m_unwritten;
    // Every key of the file goes with the next write, also those another copy added since.
    bool m_cleared = false;
    bool m_loaded = false;
    Stamp m_stamp;
    int m_batches = 0;
};

#endif

} // namespace

int Profile::GetProfileInt(const QString& section, const QString& key, int defaultValue) {
    const QVariant value = ProfileStore::instance().value(path(section, key));
    if (!value.isValid())
        return defaultValue;
    // A value of the wrong type (hand-edited file) reads as the default rather than as 0.
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        return defaultValue;
    return static_cast<int>(static_cast<quint32>(number));
}

QString Profile::GetProfileString(const QString& section, const QString& key,
                                  const QString& defaultValue) {
    const QVariant value = ProfileStore::instance().value(path(section, key));
    if (!value.isValid())
        return defaultValue;
    // An unquoted value with commas (hand-edited file) is read back as the text it shows.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(", ");
    return value.toString();
}

void Profile::WriteProfileInt(const QString& section, const QString& key, int value) {
    ProfileStore::instance().setValue(path(section, key), value);
}

void Profile::WriteProfileString(const QString& section, const QString& key, const QString& value) {
    ProfileStore::instance().setValue(path(section, key), value);
}

QByteArray Profile::GetProfileBinary(const QString& section, const QString& key) {
    const QVariant value = ProfileStore::instance().value(path(section, key));
    // Bytes written since the file was last read are still held as bytes; from the file they
    // come back as the text of their "@ByteArray(...)" form.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return ProfileFormat::bytesOf(value.toString());
}

void Profile::WriteProfileBinary(const QString& section, const QString& key,
                                 const QByteArray& value) {
    ProfileStore::instance().setValue(path(section, key), value);
}

void Profile::RemoveProfile() {
    ProfileStore::instance().clear();
}

Profile::Batch::Batch() {
    ProfileStore::instance().beginBatch();
}

Profile::Batch::~Batch() {
    // A destructor must not throw: out of memory, the writes stay for the next batch or write.
    try {
        ProfileStore::instance().endBatch();
    } catch (...) {
    }
}

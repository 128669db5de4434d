#include "platform/Profile.h"

#include <QSettings>

#include "platform/ProfileFormat.h"

namespace {

// On Windows this is the registry key "Software\Vandrell Software\kelto" under the current
// user, one subkey per section; elsewhere "Vandrell Software/kelto.conf" in the user's
// configuration folder, one group per section, read with every value as plain text.
QSettings store() {
#ifdef Q_OS_WIN
    const QSettings::Format format = QSettings::NativeFormat;
#else
    const QSettings::Format format = ProfileFormat::format();
#endif
    return QSettings(format, QSettings::UserScope, Profile::kOrganisation, Profile::kApplication);
}

QString path(const QString& section, const QString& key) {
    return section + '/' + key;
}

} // namespace

int Profile::GetProfileInt(const QString& section, const QString& key, int defaultValue) {
    const QVariant value = store().value(path(section, key));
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
    const QVariant value = store().value(path(section, key));
    if (!value.isValid())
        return defaultValue;
    // An unquoted value with commas (hand-edited file) is read back as the text it shows.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(", ");
    return value.toString();
}

void Profile::WriteProfileInt(const QString& section, const QString& key, int value) {
    store().setValue(path(section, key), value);
}

void Profile::WriteProfileString(const QString& section, const QString& key, const QString& value) {
    store().setValue(path(section, key), value);
}

QByteArray Profile::GetProfileBinary(const QString& section, const QString& key) {
    const QVariant value = store().value(path(section, key));
    // Bytes written since the file was last read are still held as bytes; from the file they
    // come back as the text of their "@ByteArray(...)" form.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return ProfileFormat::bytesOf(value.toString());
}

void Profile::WriteProfileBinary(const QString& section, const QString& key,
                                 const QByteArray& value) {
    store().setValue(path(section, key), value);
}

void Profile::RemoveProfile() {
    QSettings settings = store();
    settings.clear();
    settings.sync();
}

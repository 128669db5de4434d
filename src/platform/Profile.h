#pragma once

#include <QString>

// The per-user settings store. Values are read at the moment of use; nothing is cached here.
// Sections are "Settings", "Make" and "ProjectCOM"; every key is declared in ProfileKeys.h.
class Profile {
public:
    static int GetProfileInt(const QString& section, const QString& key, int defaultValue);
    static QString GetProfileString(const QString& section, const QString& key,
                                    const QString& defaultValue);
    static void WriteProfileInt(const QString& section, const QString& key, int value);
    static void WriteProfileString(const QString& section, const QString& key,
                                   const QString& value);

    // Arbitrary bytes kept under one name, for the toolbar layout ("ToolbarState").
    static QByteArray GetProfileBinary(const QString& section, const QString& key);
    static void WriteProfileBinary(const QString& section, const QString& key,
                                   const QByteArray& value);

    // Removes every section of the program's profile.
    static void RemoveProfile();

    static constexpr const char* kOrganisation = "Vandrell Software";
    static constexpr const char* kApplication = "kelto";
};

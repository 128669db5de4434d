#pragma once

#include <QString>

// The per-user settings store. Values are read at the moment of use: each read first looks
// whether the file changed since this process last read or wrote it (another copy of the
// program, a hand edit) and reads it again only then. A write reaches the file at once, or at
// the end of the batch it is made in; a write that fails is kept and goes with the next one.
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

    // Writes made while one exists reach the file together, when the last one ends: the file
    // is rewritten once, and no other reader sees half of the change. Reads in this process
    // see the writes at once.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    static constexpr const char* kOrganisation = "Vandrell Software";
    static constexpr const char* kApplication = "kelto";
};

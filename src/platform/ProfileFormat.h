#pragma once

#include <QSettings>

// The profile's file format: the INI layout QSettings writes (sections, escaped keys, quoted and
// escaped values), but every value read back is plain text. QSettings' own INI reader takes a
// value starting with "@Variant(", "@ByteArray(", "@Rect(" and the like as an instruction to
// rebuild a Qt object of that type, so a hand-edited or damaged profile could turn a path into
// another type or make it allocate without bound. Here "@@" still stands for one "@", as
// QSettings writes it, so a file it wrote reads the same; anything else is the text it shows.
namespace ProfileFormat {

bool read(QIODevice& device, QSettings::SettingsMap& map);
// Values of our own writing: numbers and strings become their text ("@" doubled at the start),
// a QByteArray the "@ByteArray(...)" form QSettings uses, so bytes keep their own form.
bool write(QIODevice& device, const QSettings::SettingsMap& map);

// The bytes of a value kept in the "@ByteArray(...)" form; empty for any other text.
QByteArray bytesOf(const QString& text);

} // namespace ProfileFormat

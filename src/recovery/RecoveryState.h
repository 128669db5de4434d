#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What a recovery file keeps of a document with unsaved changes: enough to rebuild it exactly
// as it stood, and to tell whether the file it was read from has changed on disk since.
struct RecoveryHeader {
    // How the text is written to its file when saved.
    enum class Encoding : quint8 { Local8Bit = 0, Utf8 = 1, Utf8WithMark = 2 };

    // The file's full path, or the caption of a document that has never been saved.
    QString name;
    bool untitled = false;
    Encoding encoding = Encoding::Utf8;
    qint64 caret = 0;
    // The file on disk the text was read from or last saved to, as the check for changes on
    // disk tells one state of a file from another.
    bool baseExists = false;
    qint64 baseSize = 0;
    qint64 baseModifiedMs = 0;
    qint64 baseChangedMs = 0;

    bool operator==(const RecoveryHeader&) const = default;
};

struct RecoveryState {
    RecoveryHeader header;
    // The bytes of the text as the document holds them, before the line breaks a save writes
    // and without the UTF-8 mark: saved, the rebuilt document writes what the lost one would.
    QByteArray text;

    bool operator==(const RecoveryState&) const = default;
};

// One change of the text: removed bytes at position replaced by inserted, with the caret
// where it stood afterwards. A move of the caret alone removes and inserts nothing.
struct RecoveryChange {
    qint64 position = 0;
    qint64 removed = 0;
    QByteArray inserted;
    qint64 caret = 0;
};

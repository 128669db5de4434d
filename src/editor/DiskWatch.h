#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>

class CKeltoDoc;
class DocumentManager;

// Notices when the file of an open document changes or vanishes on disk behind the program's
// back. Each document's file is remembered as it was when its text was read from it or saved
// to it; the user is told about a change when the document's window is next activated (at
// once when it is the active window of the active program), and a save over a file that
// changed asks first. The program's own saves are remembered, so they are never asked about.
class DiskWatch : public QObject {
    Q_OBJECT
public:
    // What tells one state of a file from another without reading it.
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);

    explicit DiskWatch(DocumentManager& documents);

    // The document's text is the file at its path as it was at stamp: taken just before the
    // file was read, or just after the program wrote it.
    void recordRead(const CKeltoDoc& document, const Stamp& stamp);
    void forget(const CKeltoDoc& document);
    // The file as it was when the document's text was read from it or saved to it; a stamp of
    // no file when the document has none.
    Stamp readStamp(const CKeltoDoc& document) const { return m_entries.value(&document).read; }
    // Whether the file at path has changed since the document's text was read from it or
    // saved to it. A file that is no longer there has nothing a save could overwrite.
    bool changedSinceRead(const CKeltoDoc& document, const QString& path) const;
    // Looks at the active document's file once the activation that asked for it is over.
    void scheduleCheck();

    // What the user is asked or told.
    static QString reloadQuestion(const QString& path);
    static QString changedWarning(const QString& path);
    static QString vanishedWarning(const QString& path);
    static QString overwriteQuestion(const QString& path);

private:
    struct Entry {
        QString path;
        Stamp read; // when the text was read or saved
        Stamp told; // when the user was last asked or told about the file
    };
    void checkActive();
    void watch(const QString& path);
    void unwatchUnused(const QString& path);

    DocumentManager& m_documents;
    QFileSystemWatcher m_watcher;
    QHash<const CKeltoDoc*, Entry> m_entries;
    bool m_checkScheduled = false;
};

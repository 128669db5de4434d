#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <Qt>
#include <memory>
#include <optional>

class QFile;
class QFileDevice;
class QLockFile;
class QProcess;

// What differs between the systems the program runs on, in one place.
namespace Platform {
// Lets a child process hand over a lot of output in fewer, larger reads where the system
// allows its output pipe to grow.
void enlargeOutputPipe(QProcess& process);
// The file name of a program called base on this system ("dump" or "dump.exe").
QString programFileName(const QString& base);
// The file-dialog filter for choosing a program: on systems whose programs need not carry an
// extension, every file is offered as well.
QString programFilter();
// The drives a folder list offers after "All": "A:" to "D:" where drives have letters, each
// standing for its root folder; none elsewhere.
QStringList driveEntries();
// Whether a key held with these modifiers types its character on this system, although Ctrl
// or Alt is among them: Windows reports AltGr as Ctrl+Alt, and macOS reports Option, which
// types the second character of many keys, as Alt.
bool isTypingChord(Qt::KeyboardModifiers modifiers);

struct LockKeys {
    bool capsLock = false;
    bool numLock = false;
};
// Whether Caps Lock and Num Lock are on: from the keyboard indicators on X11, from the key
// state on Windows; both off where the system does not tell (Wayland, macOS, no display).
LockKeys lockKeys();

// What a path names, as far as reading it as a file is concerned.
enum class FileKind { Missing, Regular, Folder, NamedPipe, Device, Socket, Other };
// Told from the file's status alone: nothing is opened, so a named pipe never holds the
// caller waiting for a writer.
FileKind fileKind(const QString& path);
// Opens path for reading only when it is a regular file at the moment of opening, without
// ever waiting in the open. Returns the kind found; file is open only for Regular. error
// receives the system's reason when the path could not be looked at or opened at all
// (kind Missing).
FileKind openRegularFile(QFile& file, const QString& path, QString& error);
// The bytes of path when it is a regular file of at most maxSize bytes, looked at and opened
// as openRegularFile does; nothing for any other path or a file that cannot be read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxSize);

// A write beyond the process's file-size limit then fails with an error the save reports,
// instead of ending the program and every unsaved text with it.
void keepRunningPastFileSizeLimit();
// Gives the file being written the permission bits, and where the user may the owner and
// group, of the file it is about to replace.
void takeOverAttributes(QFileDevice& written, const QString& replaced);
// Whether the file at path is known by more than one name (hard links), all of which a save
// must keep pointing at the file. False where the system does not count names.
bool hasOtherNames(const QString& path);
// Makes what was written to the file durable before the save counts as done. Returns the
// reason when the system could not, or "".
QString syncToDisk(QFileDevice& file);

// For as long as it lives, lets the user write a read-only file of their own at path, then
// gives the file there its old permissions again: an overwrite the user chose of such a file
// then leaves it as read-only as it was. A file of someone else, or one the user may write,
// is left alone.
class OwnFileWriteGrant {
public:
    explicit OwnFileWriteGrant(const QString& path);
    ~OwnFileWriteGrant();
    OwnFileWriteGrant(const OwnFileWriteGrant&) = delete;
    OwnFileWriteGrant& operator=(const OwnFileWriteGrant&) = delete;

private:
    QString m_path;
    std::optional<unsigned> m_oldMode;
};

// Starts the process as the leader of a process group (and session) of its own, so that
// stopping it reaches every program it starts in turn.
void startAsGroupLeader(QProcess& process);
// Asks the group led by leader to end, or with force kills it; where there are no groups the
// process alone is asked.
void stopGroup(QProcess& process, qint64 leader, bool force);
// True while some process of the group led by leader is still there.
bool groupRemains(qint64 leader);

// Makes the folder at path for this user alone when it is missing (the folders it lies in as
// usual), then checks it: true when the folder there is a real folder of this user, no link,
// that nobody else can enter; else false with the reason in refusal.
bool makePrivateFolder(const QString& path, QString* refusal);
// A folder only this user can reach, for the channel between copies of the program: the
// session's runtime folder when it is private, else a folder of the user's own under the
// temporary folder, made when missing. Empty, with the reason in refusal, when the folder
// there belongs to someone else or is open to others.
QString privateRuntimeFolder(QString* refusal);
// False when the other end of a connected local socket runs as another user.
bool peerIsSameUser(qintptr socketDescriptor);

// An exclusive lock on a file, waited for when another process holds it, and held until
// unlock() or the end of the object.
class FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const;
    void unlock();

private:
    int m_descriptor = -1;
    std::unique_ptr<QLockFile> m_fallback;
};
} // namespace Platform

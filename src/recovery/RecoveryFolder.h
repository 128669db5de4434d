#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QLockFile;

// The folder of the user's recovery files. Each running copy writes its files under a session
// of its own, whose lock file it holds while it runs; the system lets go of the lock when the
// copy ends in any way, so the files of a session whose lock can be taken were left by a copy
// that is no longer running. The folder is the user's alone: a copy of another user never
// reaches it.
class RecoveryFolder {
public:
    // $XDG_STATE_HOME/vkelto/recovery, else ~/.local/state/vkelto/recovery; on systems without
    // those, "recovery" in the user's local application data folder.
    static QString defaultPath();

    explicit RecoveryFolder(const QString& path);
    ~RecoveryFolder();
    RecoveryFolder(const RecoveryFolder&) = delete;
    RecoveryFolder& operator=(const RecoveryFolder&) = delete;

    const QString& path() const { return m_path; }
    // Makes the folder when missing and checks that only this user can reach it: a folder that
    // is a link, belongs to someone else or is open to others is refused. Asked again before
    // every write, since the folder can change meanwhile.
    bool check(QString* refusal) const;
    // Starts this copy's session, held until the end of the object. False, with the reason,
    // when the folder is not private or the lock cannot be made.
    bool startSession(QString* refusal);
    // A name for the recovery file of one more document of this copy's session.
    QString newFilePath();

    // The recovery files of copies no longer running, oldest first, now held by this copy so
    // that no other copy starting meanwhile offers them too. Their stray files of compactions
    // cut short go, and so do the locks of ended copies that left no file.
    QStringList takeLeftBehind();
    // Lets go of what takeLeftBehind() took: files still there are offered again at a later
    // start.
    void releaseLeftBehind();

private:
    QString m_path;
    QString m_session;
    std::unique_ptr<QLockFile> m_lock;
    int m_files = 0;
    std::vector<std::unique_ptr<QLockFile>> m_taken;
};

#include "recovery/RecoveryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <algorithm>
#include <tuple>

#include "platform/Platform.h"
#include "recovery/RecoveryJournal.h"

namespace {

constexpr QLatin1String kLockSuffix(".lock");

// A session's name is the writer's process id and a random part, so that a later copy that
// is given the same process id still starts a session of its own.
QString newSessionName() {
    return QString("%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
}

// The session a recovery file belongs to: its name up to the last '-'.
QString sessionOf(const QString& fileName) {
    QString name = fileName;
    name.chop(RecoveryJournal::kSuffix.size());
    const qsizetype dash = name.lastIndexOf('-');
    return dash > 0 ? name.left(dash) : name;
}

std::unique_ptr<QLockFile> lockFor(const QDir& folder, const QString& session) {
    auto lock = std::make_unique<QLockFile>(folder.filePath(session + kLockSuffix));
    // Only a writer that has ended lets go of its lock, however long ago it was taken.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString RecoveryFolder::defaultPath() {
#ifdef Q_OS_UNIX
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + "/.local/state";
    return QDir::cleanPath(state + "/vkelto/recovery");
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/recovery";
#endif
}

RecoveryFolder::RecoveryFolder(const QString& path) : m_path(path) {}

RecoveryFolder::~RecoveryFolder() = default;

bool RecoveryFolder::check(QString* refusal) const {
    return Platform::makePrivateFolder(m_path, refusal);
}

bool RecoveryFolder::startSession(QString* refusal) {
    if (!check(refusal))
        return false;
    const QString session = newSessionName();
    auto lock = lockFor(QDir(m_path), session);
    if (!lock->tryLock(0)) {
        if (refusal)
            *refusal = QString("%1 cannot be made").arg(lock->fileName());
        return false;
    }
    m_session = session;
    m_lock = std::move(lock);
    return true;
}

QString RecoveryFolder::newFilePath() {
    return QDir(m_path).filePath(
        QString("%1-%2%3").arg(m_session).arg(++m_files).arg(RecoveryJournal::kSuffix));
}

QStringList RecoveryFolder::takeLeftBehind() {
    QDir folder(m_path);
    // Links are never followed out of the folder; only its own regular files count.
    QFileInfoList files = folder.entryInfoList({"*" + QString(RecoveryJournal::kSuffix)},
                                               QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    // Oldest first; files kept within one tick of the clock come in the order their copy
    // made them (its session, then the number it gave each).
    auto number = [](const QFileInfo& file) {
        const QString name = file.completeBaseName();
        return name.mid(name.lastIndexOf('-') + 1).toLongLong();
    };
    std::sort(files.begin(), files.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        const auto key = [&](const QFileInfo& file) {
            return std::tuple(file.lastModified(), sessionOf(file.fileName()), number(file));
        };
        return key(a) < key(b);
    });
    QStringList taken;
    QStringList refused;
    for (const QFileInfo& file : files) {
        const QString session = sessionOf(file.fileName());
        if (session == m_session || refused.contains(session))
            continue;
        const bool held = std::any_of(m_taken.begin(), m_taken.end(), [&](const auto& lock) {
            return lock->fileName() == folder.filePath(session + kLockSuffix);
        });
        if (!held) {
            auto lock = lockFor(folder, session);
            if (!lock->tryLock(0)) {
                refused << session;
                continue;
            }
            m_taken.push_back(std::move(lock));
            for (const QString& stray : folder.entryList(
                     {session + "-*" + QString(RecoveryJournal::kNewSuffix)}, QDir::Files))
                folder.remove(stray);
        }
        taken << file.filePath();
    }
    // The lock a crashed copy left without any file of its own goes as well.
    for (const QString& name : folder.entryList({"*" + QString(kLockSuffix)}, QDir::Files)) {
        QString session = name;
        session.chop(kLockSuffix.size());
        if (session == m_session || refused.contains(session) ||
            !folder.entryList({session + "-*"}, QDir::Files).isEmpty())
            continue;
        auto lock = lockFor(folder, session);
        lock->tryLock(0);
    }
    return taken;
}

void RecoveryFolder::releaseLeftBehind() {
    m_taken.clear();
}

/*
 * Stores the list of open windows and the workspace as files in the recovery folder, and reads
 * them back once. write puts the workspace record down before the JSON session that names it; take
 * checks what it reads field by field and gives back either a whole session or nothing. Both files
 * go when a session is refused. When it is accepted, the workspace record stays in the folder
 * under the name in workspaceFile, for the caller to read.
 */
#include "recovery/RecoverySession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/Platform.h"
#include "recovery/RecoveryJournal.h"

namespace {

// Raise this when the meaning of the fields changes: take refuses a session with another number.
constexpr int kVersion = 1;
// Far more than any number of windows takes; a larger file is not a session.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

// A name within the folder: no separator, nothing that climbs out of it.
bool bareName(const QString& name) {
    return !name.isEmpty() && !name.contains('/') && !name.contains('\\') && name != "." &&
           name != ".." && !name.contains(QChar(0));
}

// QSaveFile writes to a temporary file that replaces path only in commit, so a failure before that
// leaves the earlier file as it was. The sync comes first, so that the name never moves to bytes
// not yet on disk.
QString writeDurably(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return file.errorString();
    }
    const QString synced = Platform::syncToDisk(file);
    if (!synced.isEmpty()) {
        file.cancelWriting();
        return synced;
    }
    return file.commit() ? QString() : file.errorString();
}

} // namespace

const QString RecoverySession::kFileName = "session.vks";
const QString RecoverySession::kWorkspaceFileName = "session.klw";

QString RecoverySession::write(const QString& folder) const {
    QJsonArray list;
    for (const Window& window : windows)
        list.append(QJsonObject{{"name", window.name},
                                {"untitled", window.untitled},
                                {"caret", window.caret},
                                {"recovery", window.recoveryFile}});
    // Without a record no workspace file is written and the session names "", which take reads as
    // no workspace to restore.
    const bool withWorkspace = !workspaceRecord.isEmpty();
    const QJsonObject session{{"version", kVersion},
                              {"windows", list},
                              {"active", active},
                              {"workspacePath", workspacePath},
                              {"workspaceModified", workspaceModified},
                              {"workspaceFile", withWorkspace ? kWorkspaceFileName : QString()}};
    if (withWorkspace) {
        const QString error =
            writeDurably(QDir(folder).filePath(kWorkspaceFileName), workspaceRecord);
        if (!error.isEmpty())
            return error;
    }
    // The session names the record only once the record is whole.
    return writeDurably(QDir(folder).filePath(kFileName),
                        QJsonDocument(session).toJson(QJsonDocument::Compact));
}

std::optional<RecoverySession> RecoverySession::take(const QString& folder, QString* refusal) {
    const QString path = QDir(folder).filePath(kFileName);
    // exists follows links and is false for a link whose target is missing; the second test lets
    // such a link through to be refused and removed below.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return std::nullopt;
    // Removes both files, so that the next start does not meet the same refusal again. The
    // recovery files of the windows are left alone.
    const auto refuse = [&](const QString& reason) -> std::optional<RecoverySession> {
        QFile::remove(path);
        QFile::remove(QDir(folder).filePath(kWorkspaceFileName));
        if (refusal)
            *refusal = QString("The windows of the last run cannot be restored from %1: %2.")
                           .arg(QDir::toNativeSeparators(path), reason);
        return std::nullopt;
    };
    QFile file;
    QString error;
    if (Platform::openRegularFile(file, path, error) != Platform::FileKind::Regular)
        return refuse(error.isEmpty() ? QString("it is not a regular file") : error);
    // Asked before readAll, which would take the whole file into memory.
    if (file.size() > kMaxBytes)
        return refuse("it is too large");
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parsed);
    file.close();
    // Removed before its content is judged: should restoring these windows crash the program, the
    // next start does not run into the same session. It is closed first, as Windows does not
    // delete a file held open this way.
    QFile::remove(path);
    const QJsonObject object = document.object();
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return refuse("it is damaged");
    // A missing version reads as 0 and is refused as well.
    if (object.value("version").toInt() != kVersion)
        return refuse("it was written in another format");
    RecoverySession session;
    for (const auto& value : object.value("windows").toArray()) {
        const QJsonObject entry = value.toObject();
        Window window;
        window.name = entry.value("name").toString();
        window.untitled = entry.value("untitled").toBool();
        // JSON numbers are doubles, which hold whole numbers exactly up to 2^53; a missing caret
        // becomes 0.
        window.caret = static_cast<qint64>(entry.value("caret").toDouble());
        window.recoveryFile = entry.value("recovery").toString();
        // A missing name is "" and fails both tests.
        const bool named =
            window.untitled ? bareName(window.name) : QDir::isAbsolutePath(window.name);
        // One bad entry refuses the whole session rather than dropping a window, which would shift
        // the places that active counts by. A recovery file must be a plain name with the suffix
        // of recovery files, so that the session cannot point at another file.
        if (!named || window.caret < 0 ||
            (!window.recoveryFile.isEmpty() &&
             (!bareName(window.recoveryFile) ||
              !window.recoveryFile.endsWith(RecoveryJournal::kSuffix))))
            return refuse("it names a window it cannot hold");
        session.windows.push_back(window);
    }
    session.active = object.value("active").toInt(-1);
    session.workspacePath = object.value("workspacePath").toString();
    session.workspaceModified = object.value("workspaceModified").toBool();
    session.workspaceFile = object.value("workspaceFile").toString();
    // Only the one fixed name is accepted, and a record needs an absolute path to belong to; a
    // path without a record is not checked.
    if (!session.workspaceFile.isEmpty() && (session.workspaceFile != kWorkspaceFileName ||
                                             !QDir::isAbsolutePath(session.workspacePath)))
        return refuse("it names a workspace it cannot hold");
    return session;
}

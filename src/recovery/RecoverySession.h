#pragma once

#include <QString>
#include <optional>
#include <vector>

// What a hot exit leaves in the recovery folder for the next start: the open windows in their
// order, which was active, and the workspace as it was. The unsaved text of a window is in a
// recovery file of the folder, named here; the workspace record in a file of its own beside.
struct RecoverySession {
    struct Window {
        // The file's full path, or the caption of a document that has never been saved.
        QString name;
        bool untitled = false;
        qint64 caret = 0;
        // The name, within the folder, of the recovery file of its unsaved text; "" when it
        // had none.
        QString recoveryFile;

        bool operator==(const Window&) const = default;
    };
    std::vector<Window> windows;
    int active = -1;
    // Where the open workspace belongs and whether it had unsaved changes.
    QString workspacePath;
    bool workspaceModified = false;
    // Written: the bytes of its record, empty when none was open. Taken: the name within the
    // folder of the file that holds them, "" when none was open.
    QByteArray workspaceRecord;
    QString workspaceFile;

    // The names, within the recovery folder, of the session and of its workspace record.
    static const QString kFileName;
    static const QString kWorkspaceFileName;

    // Writes the session into the folder, the workspace record first, each made durable and
    // written in one step; the reason of a failure, or "".
    QString write(const QString& folder) const;
    // Reads the session a hot exit left in the folder and removes it, so that it is restored
    // once. Nothing when there is none; a session that cannot be read is refused with the
    // reason, naming it. Its names never lead out of the folder.
    static std::optional<RecoverySession> take(const QString& folder, QString* refusal);
};

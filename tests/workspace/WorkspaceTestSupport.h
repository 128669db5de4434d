/*
 * Gives workspace tests short calls into the running application and ready answers for its "Create
 * New ..." dialog. The accessors start from TestSupport::currentApp(), so a test starts the
 * application first. The dialog helpers merely register a handler with ScriptedDialogs; they are
 * called before the command that opens the dialog, and the handler does its work once the dialog
 * is there.
 */
#pragma once

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "app/CKeltoApp.h"
#include "commands/CommandRouter.h"
#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "workspace/CreateNewDialog.h"
#include "workspace/WorkspaceRecord.h"

// Shared steps of the workspace tests: running commands, reading files and filling the
// "Create New ..." dialog as a user would.
namespace WorkspaceTest {

// The pointer is dereferenced as it comes, so an application must exist before this or a helper
// built on it is called.
inline CKeltoApp& app() {
    return *TestSupport::currentApp();
}
inline AppState& state() {
    return app().state();
}
inline DocumentManager& documents() {
    return app().documents();
}
inline bool run(int command) {
    return app().router().execute(command);
}
inline bool enabled(int command) {
    return app().router().state(command).enabled;
}

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray readAll(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Replaces earlier content. Leaving the function closes the file, so it can be read back right
// after the call.
inline bool writeAll(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

inline QStringList entries() {
    QStringList list;
    const WorkspaceRecord& record = state().workspace;
    // Entries count from 1 up to and including count(); files[0] is not part of the list.
    for (int i = 1; i <= record.count(); ++i)
        list << QString::fromLocal8Bit(WorkspaceRecord::text(record.files[i]));
    return list;
}

inline QStringList openPaths() {
    QStringList paths;
    for (CKeltoDoc* document : documents().documents())
        paths << document->name();
    return paths;
}

// Empty when no document is active.
inline QString activePath() {
    CKeltoDoc* document = documents().activeDocument();
    return document ? document->name() : QString();
}

// Looks for GetPathName(), whereas openPaths() and activePath() report name(). Returns nullptr
// when no open document matches.
inline CKeltoDoc* documentAt(const QString& path) {
    for (CKeltoDoc* document : documents().documents())
        if (document->GetPathName() == path)
            return document;
    return nullptr;
}

// Answers the next "Create New ..." dialog: picks a list row, types the texts and presses OK.
inline void fillCreateNew(ScriptedDialogs& dialogs, int row, const QString& source,
                          const QString& location, const QString& target = {}) {
    // Captures copies, because the handler runs after this function has returned and its arguments
    // may be gone.
    dialogs.handleDialog([=](QDialog& dialog) {
        dialog.findChild<QListWidget*>(CreateNewDialog::Control::Kinds)->setCurrentRow(row);
        dialog.findChild<QLineEdit*>(CreateNewDialog::Control::SourceName)->setText(source);
        dialog.findChild<QLineEdit*>(CreateNewDialog::Control::TargetName)->setText(target);
        dialog.findChild<QLineEdit*>(CreateNewDialog::Control::Location)->setText(location);
        dialog.findChild<QPushButton*>(CreateNewDialog::Control::Ok)->click();
        // Hands back the result the click really produced, so a dialog that refuses the input is
        // not reported as accepted.
        return dialog.result();
    });
}

inline void cancelDialog(ScriptedDialogs& dialogs) {
    dialogs.handleDialog([](QDialog& dialog) {
        dialog.findChild<QPushButton*>(CreateNewDialog::Control::Cancel)->click();
        return dialog.result();
    });
}

} // namespace WorkspaceTest

/*
 * Saves the open windows as a session at exit and brings them back at the next start. Closing
 * first flushes unsaved changes, then writes the session into the recovery folder, and only then
 * closes the documents, so a failure reported on the way leaves them all open. Restoring takes the
 * session, reopens each window from its recovery file or by name, and activates the one that was
 * active.
 */
#include "editor/HotExit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>

#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/DocumentRecovery.h"
#include "editor/RecoveryOffer.h"
#include "platform/UserDialogs.h"
#include "recovery/RecoveryFolder.h"

namespace {

// The text may be shorter than when the caret was stored, so the position is capped at its length:
// 500 in a text of 120 becomes 120.
void placeCaret(CKeltoDoc& document, qint64 caret) {
    CKeltoView& view = *document.view();
    const long length = view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    view.SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                       static_cast<unsigned long>(std::min<qint64>(caret, length)));
}

CKeltoDoc* reopen(DocumentManager& documents, const QString& folder,
                  const RecoverySession::Window& window, QStringList& leftBehind) {
    // The session stores a bare file name; the full path built here must match the entry in
    // leftBehind exactly. A match is removed from the caller's list, so that file is not handled
    // there a second time.
    const QString file = QDir(folder).filePath(window.recoveryFile);
    // Only a file this copy took from an ended copy: never one a running copy still writes.
    if (!window.recoveryFile.isEmpty() && leftBehind.removeAll(file) > 0)
        return RecoveryOffer::recover(file, documents);
    CKeltoDoc* document = window.untitled ? documents.NewUntitled(window.name)
                                          : documents.OpenDocumentFile(window.name);
    if (document)
        placeCaret(*document, window.caret);
    return document;
}

} // namespace

bool HotExit::closeKeepingSession(DocumentManager& documents, RecoverySession session,
                                  QString* failure) {
    DocumentRecovery& recovery = documents.recovery();
    RecoveryFolder* folder = recovery.folder();
    if (!folder) {
        *failure = "there is no recovery folder";
        return false;
    }
    if (!recovery.flush()) {
        *failure = "the unsaved changes could not all be written";
        return false;
    }
    // A list of its own, so closing documents in the last loop cannot disturb the iteration.
    const QList<CKeltoDoc*> open = documents.documents();
    const CKeltoDoc* active = documents.activeDocument();
    for (CKeltoDoc* document : open) {
        RecoverySession::Window window;
        window.untitled = document->GetPathName().isEmpty();
        window.name = document->name();
        window.caret = document->view()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        window.recoveryFile = QFileInfo(recovery.filePath(*document)).fileName();
        // The size before the push is the index this window is about to get: with two windows
        // already stored, the third is 2.
        if (document == active)
            session.active = static_cast<int>(session.windows.size());
        session.windows.push_back(window);
    }
    *failure = session.write(folder->path());
    if (!failure->isEmpty())
        return false;
    for (CKeltoDoc* document : open) {
        // keep() must come before the close, while the document still exists to be looked up.
        recovery.keep(*document);
        documents.CloseDocument(*document, false);
    }
    return true;
}

std::optional<RecoverySession> HotExit::restore(DocumentManager& documents,
                                                QStringList& leftBehind) {
    RecoveryFolder* folder = documents.recovery().folder();
    if (!folder)
        return std::nullopt;
    QString refusal;
    std::optional<RecoverySession> session = RecoverySession::take(folder->path(), &refusal);
    // A refusal is shown even when no session comes back with it.
    if (!refusal.isEmpty())
        UserDialogs::message(refusal, UserDialogs::Icon::Warning);
    if (!session)
        return std::nullopt;
    CKeltoDoc* active = nullptr;
    for (size_t i = 0; i < session->windows.size(); ++i) {
        CKeltoDoc* document = reopen(documents, folder->path(), session->windows[i], leftBehind);
        // Compared by position in the session, not by count of reopened windows, so one that fails
        // to open does not shift the choice.
        if (document && static_cast<int>(i) == session->active)
            active = document;
    }
    // Done after the loop, so that windows opened later do not end up in front of the active one.
    if (active && active->frame()) {
        active->frame()->ActivateFrame();
        if (documents.mdiArea())
            documents.mdiArea()->setActiveSubWindow(active->frame());
    }
    return session;
}

#pragma once

#include <QStringList>
#include <optional>

#include "recovery/RecoverySession.h"

class DocumentManager;

// Hot exit: closing the program asks nothing and keeps every window, with its caret and its
// unsaved text, for the next start, which opens them again as they were left.
namespace HotExit {
// Writes the session (its workspace part as the caller filled it, the windows from the
// documents) and closes every window without asking, leaving the unsaved text of each in its
// recovery file. False, with nothing closed and the reason, when the session cannot be kept:
// the usual questions of an exit follow then.
bool closeKeepingSession(DocumentManager& documents, RecoverySession session, QString* failure);
// Reopens the windows of the session a hot exit left in the documents' recovery folder, if
// any: saved files from disk, unsaved text from its recovery file (one of leftBehind, the
// files of ended copies this copy took, from which it is removed) as a modified document,
// untitled ones under their captions; the active one is made active. Returns the session.
std::optional<RecoverySession> restore(DocumentManager& documents, QStringList& leftBehind);
} // namespace HotExit

#include "editor/DiskWatch.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "editor/CKeltoDoc.h"
#include "editor/DocumentManager.h"
#include "platform/UserDialogs.h"

DiskWatch::Stamp DiskWatch::stampOf(const QString& path) {
    QFileInfo info(path);
    info.setCaching(false);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified(), info.metadataChangeTime()};
}

DiskWatch::DiskWatch(DocumentManager& documents) : QObject(&documents), m_documents(documents) {
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        // A file replaced by another renamed over it is no longer watched: its successor is.
        watch(path);
        const CKeltoDoc* active = m_documents.activeDocument();
        if (active && m_entries.contains(active) && m_entries[active].path == path &&
            QGuiApplication::applicationState() == Qt::ApplicationActive)
            scheduleCheck();
    });
    // Coming back to the program activates the window that was active when the user left.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    scheduleCheck();
            });
}

void DiskWatch::recordRead(const CKeltoDoc& document, const Stamp& stamp) {
    const QString previous = m_entries.value(&document).path;
    m_entries.insert(&document, {document.GetPathName(), stamp, stamp});
    if (previous != document.GetPathName())
        unwatchUnused(previous);
    // Saving puts a new file in the old one's place; the watch follows the path, not the
    // file that was there.
    m_watcher.removePath(document.GetPathName());
    watch(document.GetPathName());
}

void DiskWatch::forget(const CKeltoDoc& document) {
    const QString path = m_entries.value(&document).path;
    m_entries.remove(&document);
    unwatchUnused(path);
}

bool DiskWatch::changedSinceRead(const CKeltoDoc& document, const QString& path) const {
    const auto entry = m_entries.constFind(&document);
    if (entry == m_entries.cend() || entry->path != path)
        return false;
    const Stamp now = stampOf(path);
    return now.exists && now != entry->read;
}

void DiskWatch::scheduleCheck() {
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    // A question asked while the window system is still activating the window would come up
    // in the middle of that, and activate windows of its own.
    QTimer::singleShot(0, this, &DiskWatch::checkActive);
}

void DiskWatch::checkActive() {
    m_checkScheduled = false;
    // Whatever dialog is up has the user's attention; the next activation asks.
    if (QApplication::activeModalWidget())
        return;
    QPointer<CKeltoDoc> document = m_documents.activeDocument();
    if (!document || !m_entries.contains(document))
        return;
    Entry& entry = m_entries[document];
    const Stamp now = stampOf(entry.path);
    if (now == entry.told)
        return;
    // Told before asking: activations while the question is up must not ask again.
    entry.told = now;
    const QString path = entry.path;
    if (!now.exists) {
        // Nothing on disk holds the text any more: closing the window asks to save it.
        document->SetModifiedFlag(true);
        UserDialogs::message(vanishedWarning(path), UserDialogs::Icon::Warning);
    } else if (document->IsModified()) {
        UserDialogs::message(changedWarning(path), UserDialogs::Icon::Warning);
    } else if (UserDialogs::message(reloadQuestion(path), UserDialogs::Icon::Question,
                                    UserDialogs::Buttons::YesNo) == UserDialogs::Answer::Yes &&
               document) {
        m_documents.ReloadDocument(*document);
    }
}

void DiskWatch::watch(const QString& path) {
    if (!path.isEmpty() && !m_watcher.files().contains(path) && QFileInfo::exists(path))
        m_watcher.addPath(path);
}

void DiskWatch::unwatchUnused(const QString& path) {
    if (path.isEmpty())
        return;
    for (const Entry& entry : std::as_const(m_entries))
        if (entry.path == path)
            return;
    m_watcher.removePath(path);
}

QString DiskWatch::reloadQuestion(const QString& path) {
    return QString("The file \"%1\" has been changed on disk by another program.\n"
                   "Do you want to reload it?")
        .arg(path);
}

QString DiskWatch::changedWarning(const QString& path) {
    return QString("The file \"%1\" has been changed on disk by another program.\n"
                   "The unsaved changes in this window are kept; saving them will ask before "
                   "the file on disk is replaced.")
        .arg(path);
}

QString DiskWatch::vanishedWarning(const QString& path) {
    return QString("The file \"%1\" is no longer on disk.\n"
                   "The text in this window is kept and marked as changed; save it to write "
                   "the file again.")
        .arg(path);
}

QString DiskWatch::overwriteQuestion(const QString& path) {
    return QString("The file \"%1\" has been changed on disk since it was opened or last "
                   "saved.\nDo you want to replace it with the text in this window?")
        .arg(path);
}

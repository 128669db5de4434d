#include "editor/DocumentManager.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <Qsci/qsciprinter.h>
#include <algorithm>
#include <utility>

#include "editor/CChildFrame.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DiskWatch.h"
#include "editor/DocumentRecovery.h"
#include "editor/FindReplace.h"
#include "editor/TextFile.h"
#include "platform/ProfileKeys.h"
#include "platform/RecentList.h"
#include "platform/UserDialogs.h"
#include "recovery/RecoveryState.h"

namespace {

constexpr const char* kDocumentFilter = "kelto Files(*.asm)|*.asm|All Files (*.*)|*.*||";

QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? DocumentManager::fullPath(path) : resolved;
}

const RecentList kRecentFiles(ProfileKeys::kRecentFileList, "File", ProfileKeys::kRecentFileCount);
// Longer than a workspace's files take one after another, short enough that another copy
// started by hand sees the list.
constexpr int kOpeningsOverMs = 100;

} // namespace

DocumentManager::DocumentManager(QObject* parent)
    : QObject(parent), m_findReplace(new FindReplace(this)), m_diskWatch(new DiskWatch(*this)),
      m_recovery(new DocumentRecovery(*m_diskWatch, this)) {
    m_recentFilesWritten.setSingleShot(true);
    m_recentFilesWritten.setInterval(kOpeningsOverMs);
    connect(&m_recentFilesWritten, &QTimer::timeout, this, [this] { m_recentFileWrites.reset(); });
}

void DocumentManager::setMdiArea(QMdiArea* area) {
    m_area = area;
    // Activating a window is when the user hears about its file changing on disk.
    if (area)
        connect(area, &QMdiArea::subWindowActivated, m_diskWatch, &DiskWatch::scheduleCheck);
}

DocumentManager::~DocumentManager() {
    for (CKeltoDoc* document : m_documents)
        document->deleteLater();
}

CKeltoDoc* DocumentManager::createDocument(const QString& caption) {
    auto* document = new CKeltoDoc(this);
    auto* view = new CKeltoView(document, this);
    connect(view, &QsciScintillaBase::SCN_UPDATEUI, this, &DocumentManager::viewUpdated);
    auto* frame = new CChildFrame(document, view);
    document->attach(frame, view);
    connect(frame, &CChildFrame::closeRequested, this,
            [this, document] { CloseDocument(*document); });
    connect(view, &CKeltoView::modificationChanged, this, [this, document](bool modified) {
        if (document->frame())
            document->frame()->setWindowModified(modified);
        emit modificationChanged(document);
    });
    m_documents.append(document);
    if (m_area)
        m_area->addSubWindow(frame);
    // The caption is set once; saving under another name does not change it. It is set once
    // the window has joined the area, whose joining would fit a caption, a full path, to the
    // title bar's width again; and before the window is maximised, which puts it in the frame's
    // caption. In a batch it waits for the batch's pause: a restored window lays its caption
    // out again at each step of being shown and activated, dozens of times, which cost more
    // than the rest of opening a small file.
    if (m_windowBatch)
        m_captionsDue.append({frame, caption});
    else
        frame->setWindowTitle(caption);
    view->OnInitialUpdate();
    m_recovery->watch(*document);
    if (m_windowBatch)
        frame->show();
    bringToFront(*frame);
    return document;
}

void DocumentManager::bringToFront(CChildFrame& frame) {
    m_batchFront = &frame;
    if (m_windowBatch)
        return;
    // Brought forward outside a batch, it is the front window from now on.
    m_batchFront = nullptr;
    frame.ActivateFrame();
    if (m_area)
        m_area->setActiveSubWindow(&frame);
}

QString DocumentManager::fullPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

CKeltoDoc* DocumentManager::OnFileNew() {
    return NewUntitled(QString());
}

CKeltoDoc* DocumentManager::NewUntitled(const QString& caption) {
    const bool taken =
        std::any_of(m_documents.begin(), m_documents.end(),
                    [&caption](const CKeltoDoc* open) { return open->name() == caption; });
    QString title = caption;
    if (caption.isEmpty() || taken) {
        title = QString("kelto%1").arg(++m_untitledCount);
    } else {
        static const QRegularExpression series("^kelto([1-9][0-9]{0,8})$");
        const QRegularExpressionMatch number = series.match(caption);
        if (number.hasMatch())
            m_untitledCount = std::max(m_untitledCount, number.captured(1).toInt());
    }
    CKeltoDoc* document = createDocument(title);
    document->SetTitle(title);
    emit openFileEntryAdded(title);
    emit documentsChanged();
    return document;
}

void DocumentManager::beginWindowBatch() {
    // Tabs show one window at a time by themselves.
    if (!m_area || m_windowBatch || m_area->viewMode() != QMdiArea::SubWindowView)
        return;
    m_windowBatch = true;
    // A window shown becomes the active one; it is not to be maximised then, nor the one it
    // covers restored.
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    // The maximised window the batch's windows will cover is restored now, while it is the
    // active one: restoring it later would activate it again, out of the order the windows
    // were opened in, which is the order closing them brings them back in. It is the front
    // window again should the batch bring no other forward.
    auto* active = qobject_cast<CChildFrame*>(m_area->activeSubWindow());
    if (active && active->isMaximized()) {
        active->showNormal();
        if (!m_batchFront)
            m_batchFront = active;
    }
}

void DocumentManager::pauseWindowBatch() {
    if (!m_windowBatch)
        return;
    m_windowBatch = false;
    for (const auto& [frame, caption] : std::exchange(m_captionsDue, {}))
        if (frame)
            frame->setWindowTitle(caption);
    if (m_area)
        m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
}

void DocumentManager::endWindowBatch() {
    pauseWindowBatch();
    if (const QPointer<CChildFrame> front = std::exchange(m_batchFront, nullptr))
        bringToFront(*front);
}

CKeltoDoc* DocumentManager::openDocumentOf(const QString& path) const {
    const QString wanted = canonical(path);
    for (CKeltoDoc* document : m_documents) {
        if (document->GetPathName().isEmpty())
            continue;
        // A file that was not there when the document took its name may be there now.
        const QString known = m_canonicalPaths.value(document);
        if ((known.isEmpty() ? canonical(document->GetPathName()) : known) == wanted)
            return document;
    }
    return nullptr;
}

void DocumentManager::setPathName(CKeltoDoc& document, const QString& path) {
    document.SetPathName(path);
    // Resolving every open document's links again for each file opened would cost the
    // square of their count.
    m_canonicalPaths.insert(&document, QFileInfo(path).canonicalFilePath());
}

CKeltoDoc* DocumentManager::OpenDocumentFile(const QString& path) {
    if (CKeltoDoc* document = openDocumentOf(path)) {
        bringToFront(*document->frame());
        return document;
    }
    auto refuse = [&path](const QString& reason) {
        UserDialogs::message(QString("Cannot open the file \"%1\":\n%2").arg(path, reason),
                             UserDialogs::Icon::Warning);
        return nullptr;
    };
    // Looked at before it is read: a change while it is read is then a change since.
    const DiskWatch::Stamp before = DiskWatch::stampOf(path);
    // The file goes into the view a block at a time, so that its text is held only there; the
    // document is made once the file has passed the checks of what it is.
    const QString name = fullPath(path);
    CKeltoDoc* document = nullptr;
    // A file that cannot be read leaves the batch's front window as it was.
    const QPointer<CChildFrame> frontBefore = m_batchFront;
    const TextFile::ReadResult file = TextFile::readTextInto(
        path, {[&](qint64 size) {
                   // Documents are opened under their full path, which also becomes the caption.
                   document = createDocument(name);
                   document->view()->beginContent(size);
               },
               [&document](QByteArrayView block) { document->view()->appendContent(block); }});
    if (!file.error.isEmpty()) {
        if (document)
            destroyDocument(*document);
        m_batchFront = frontBefore;
        return refuse(file.error);
    }
    document->view()->endContent();
    document->setUtf8Mark(file.utf8Mark);
    document->setTextMatchesFile(true);
    // Whatever breaks the file had, it is saved with CR LF, as the program has always written
    // its files, unless the user chooses LF (View > Line Endings).
    document->takeLineEndOf(TextFile::LineEnd::CrLf);
    setPathName(*document, name);
    m_diskWatch->recordRead(*document, before);
    // The tree knows the document by its full path, the name it is removed by when it closes.
    emit openFileEntryAdded(document->GetPathName());
    addRecentFile(document->GetPathName());
    emit documentsChanged();
    return document;
}

CKeltoDoc* DocumentManager::OpenRecovered(const RecoveryState& state, bool asUntitled) {
    const bool untitled = asUntitled || state.header.untitled;
    const QString name = fullPath(state.header.name);
    if (!untitled && openDocumentOf(name))
        return OpenDocumentFile(name); // already open: that window is the file's one
    // Beside its changed file, the recovered text is a new document; on its own, an untitled
    // one comes back under its caption.
    CKeltoDoc* document = asUntitled              ? OnFileNew()
                          : state.header.untitled ? NewUntitled(state.header.name)
                                                  : createDocument(name);
    CKeltoView& view = *document->view();
    try {
        view.setContent(state.text);
    } catch (const std::bad_alloc&) {
        destroyDocument(*document);
        UserDialogs::message(
            QString("Cannot recover \"%1\":\n%2")
                .arg(state.header.name, "There is not enough memory to hold its text."),
            UserDialogs::Icon::Warning);
        return nullptr;
    }
    document->setUtf8Mark(state.header.encoding == RecoveryHeader::Encoding::Utf8WithMark);
    document->takeLineEndOf(TextFile::LineEnd::CrLf);
    view.SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                       static_cast<unsigned long>(state.header.caret));
    if (!untitled) {
        setPathName(*document, name);
        m_diskWatch->recordRead(*document, DiskWatch::stampOf(name));
        emit openFileEntryAdded(name);
        emit documentsChanged();
    }
    // Never saved without the user's Save: the text stands apart from the file until then.
    view.SetModified(true);
    return document;
}

bool DocumentManager::ReloadDocument(CKeltoDoc& document) {
    const QString path = document.GetPathName();
    const DiskWatch::Stamp before = DiskWatch::stampOf(path);
    const TextFile::ReadResult file = TextFile::readText(path);
    if (!file.error.isEmpty()) {
        UserDialogs::message(QString("Cannot reload the file \"%1\":\n%2").arg(path, file.error),
                             UserDialogs::Icon::Warning);
        return false;
    }
    CKeltoView& view = *document.view();
    int start = 0;
    int end = 0;
    view.GetSel(start, end);
    const int firstLine = view.GetFirstVisibleLine();
    try {
        view.setContent(file.bytes);
    } catch (const std::bad_alloc&) {
        // The window held the file as it was, with nothing unsaved; what is on disk now does
        // not fit, and an empty window must not be taken for the file.
        destroyDocument(document);
        UserDialogs::message(QString("Cannot reload the file \"%1\":\n%2")
                                 .arg(path, "There is not enough memory to hold its text."),
                             UserDialogs::Icon::Warning);
        return false;
    }
    document.setUtf8Mark(file.utf8Mark);
    document.setTextMatchesFile(true);
    document.takeLineEndOf(TextFile::LineEnd::CrLf);
    m_recovery->discard(document);
    view.SetSel(start, end);
    view.LineScroll(firstLine - view.GetFirstVisibleLine());
    m_diskWatch->recordRead(document, before);
    return true;
}

void DocumentManager::RefreshWrittenFile(const QString& path) {
    CKeltoDoc* document = openDocumentOf(path);
    if (document && !document->IsModified() &&
        m_diskWatch->changedSinceRead(*document, document->GetPathName()))
        ReloadDocument(*document);
}

void DocumentManager::OnFileOpen() {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::OpenOne;
    choice.filter = kDocumentFilter;
    choice.defaultSuffix = "asm";
    const QStringList chosen = UserDialogs::current().choose(choice);
    if (!chosen.isEmpty())
        OpenDocumentFile(chosen.first());
}

bool DocumentManager::DoFileSave(CKeltoDoc& document) {
    const QString path = document.GetPathName();
    if (path.isEmpty() || (QFileInfo::exists(path) && !QFileInfo(path).isWritable()))
        return DoSaveAs(document);
    return OnSaveDocument(document, path);
}

bool DocumentManager::DoSaveAs(CKeltoDoc& document) {
    UserDialogs::FileChoice choice;
    choice.kind = UserDialogs::FileChoice::Kind::Save;
    choice.filter = kDocumentFilter;
    choice.defaultSuffix = "asm";
    choice.fileName =
        document.GetPathName().isEmpty() ? document.GetTitle() : document.GetPathName();
    const QStringList chosen = UserDialogs::current().choose(choice);
    if (chosen.isEmpty())
        return false;
    const QString path = fullPath(chosen.first());
    // The file dialog has had the user confirm replacing a file of that name.
    if (!OnSaveDocument(document, path, TextFile::ReadOnly::ReplaceOwn))
        return false;
    setPathName(document, path);
    m_diskWatch->recordRead(document, DiskWatch::stampOf(path));
    addRecentFile(path);
    emit activeDocumentChanged(activeDocument());
    return true;
}

bool DocumentManager::OnSaveDocument(CKeltoDoc& document, const QString& path,
                                     TextFile::ReadOnly readOnly) {
    if (m_diskWatch->changedSinceRead(document, path) &&
        UserDialogs::message(DiskWatch::overwriteQuestion(path), UserDialogs::Icon::Warning,
                             UserDialogs::Buttons::YesNo) != UserDialogs::Answer::Yes)
        return false;
    CKeltoView& view = *document.view();
    // A last line that holds any character gets its line break, without an undo record and
    // without moving the user's selection.
    const int lastLine = view.GetLineCount() - 1;
    if (view.LineLength(lastLine) > 0) {
        int start = 0;
        int end = 0;
        view.GetSel(start, end);
        view.SetSel(-1, -1);
        view.ReplaceSel(TextFile::lineBreak(document.lineEnd()), false);
        view.SetSel(start, end);
    }
    const QString oldName = document.name();
    emit openFileEntryRemoved(oldName);
    emit openFileEntryAdded(path);
    const QString error = document.writeFile(path, readOnly);
    if (!error.isEmpty()) {
        // The document keeps its name, so its tree entry goes back to that name.
        emit openFileEntryRemoved(path);
        emit openFileEntryAdded(oldName);
        UserDialogs::message(QString("Cannot save the file \"%1\":\n%2").arg(path, error),
                             UserDialogs::Icon::Warning);
        return false;
    }
    document.SetModifiedFlag(false);
    m_recovery->discard(document);
    if (path == document.GetPathName())
        m_diskWatch->recordRead(document, DiskWatch::stampOf(path));
    return true;
}

bool DocumentManager::SaveModified(CKeltoDoc& document) {
    if (!document.IsModified())
        return true;
    const QString name =
        document.GetPathName().isEmpty() ? document.GetTitle() : document.GetPathName();
    switch (UserDialogs::message(QString("Save changes to %1?").arg(name),
                                 UserDialogs::Icon::Warning, UserDialogs::Buttons::YesNoCancel)) {
    case UserDialogs::Answer::Yes:
        return DoFileSave(document);
    case UserDialogs::Answer::No:
        return true;
    default:
        return false;
    }
}

bool DocumentManager::CloseDocument(CKeltoDoc& document, bool ask) {
    if (ask && !SaveModified(document))
        return false;
    destroyDocument(document);
    return true;
}

void DocumentManager::destroyDocument(CKeltoDoc& document) {
    // Closed by the user's choice: what was not saved was not wanted.
    m_recovery->discard(document);
    m_diskWatch->forget(document);
    emit openFileEntryRemoved(document.name());
    m_documents.removeOne(&document);
    m_canonicalPaths.remove(&document);
    if (CChildFrame* frame = document.frame()) {
        if (m_batchFront == frame)
            m_batchFront = nullptr;
        frame->m_closing = true;
        CChildFrame* next = m_area && frame->isMaximized() ? nextWindowAfter(frame) : nullptr;
        if (m_area)
            m_area->removeSubWindow(frame);
        frame->close();
        frame->deleteLater();
        // The window that was active before comes back maximised, as the closed one was.
        if (next) {
            next->ActivateFrame();
            m_area->setActiveSubWindow(next);
        }
    }
    document.attach(nullptr, nullptr);
    document.deleteLater();
    emit documentsChanged();
    emit activeDocumentChanged(activeDocument());
}

CChildFrame* DocumentManager::nextWindowAfter(const CChildFrame* closing) const {
    // Tabs show one window at a time by themselves; only separate windows need this.
    if (m_area->viewMode() != QMdiArea::SubWindowView)
        return nullptr;
    const QList<QMdiSubWindow*> history = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto window = history.crbegin(); window != history.crend(); ++window)
        if (*window != closing)
            if (auto* frame = qobject_cast<CChildFrame*>(*window))
                return frame;
    return nullptr;
}

bool DocumentManager::SaveAllModified() {
    for (CKeltoDoc* document : QList<CKeltoDoc*>(m_documents)) {
        if (!SaveModified(*document))
            return false;
    }
    return true;
}

bool DocumentManager::CloseAllDocuments() {
    // Each modified document is asked about first; Cancel leaves it and the rest open.
    for (CKeltoDoc* document : QList<CKeltoDoc*>(m_documents)) {
        if (!SaveModified(*document))
            return false;
        destroyDocument(*document);
    }
    return true;
}

CKeltoDoc* DocumentManager::activeDocument() const {
    if (!m_area)
        return m_documents.isEmpty() ? nullptr : m_documents.last();
    // The current window stays current while the program is in the background.
    auto* frame = qobject_cast<CChildFrame*>(m_area->currentSubWindow());
    if (!frame || !m_documents.contains(frame->document()))
        return nullptr;
    return frame->document();
}

CKeltoView* DocumentManager::activeView() const {
    CKeltoDoc* document = activeDocument();
    return document ? document->view() : nullptr;
}

QStringList DocumentManager::recentFiles() const {
    return kRecentFiles.paths();
}

void DocumentManager::addRecentFile(const QString& path) {
    if (!m_recentFileWrites)
        m_recentFileWrites.emplace();
    m_recentFilesWritten.start();
    kRecentFiles.add(path);
}

void DocumentManager::openRecentFile(int index) {
    const QStringList files = recentFiles();
    if (index < 0 || index >= files.size())
        return;
    if (!OpenDocumentFile(files[index]))
        kRecentFiles.remove(files[index]);
}

QPrinter& DocumentManager::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QsciPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void DocumentManager::printView(CKeltoView& view, bool withDialog) {
    if (withDialog && !UserDialogs::current().setUpPrinter(printer(), true))
        return;
    view.printTo(&printer());
}

void DocumentManager::previewView(CKeltoView& view) {
    UserDialogs::current().previewPrint(printer(),
                                        [&view](QPrinter* target) { view.printTo(target); });
}

void DocumentManager::printSetup() {
    UserDialogs::current().setUpPrinter(printer(), false);
}

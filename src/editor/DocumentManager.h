#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

#include "editor/TextFile.h"
#include "editor/ViewCommands.h"
#include "platform/Profile.h"

struct CaretStatus;
class CChildFrame;
class CKeltoDoc;
class CKeltoView;
class DiskWatch;
class DocumentRecovery;
class FindReplace;
class QMdiArea;
class QPrinter;
class SymbolIndex;
struct RecoveryState;

// The document layer: makes, opens, saves and closes source documents, each with its child
// window and view, and keeps the recent-file list.
class DocumentManager : public QObject {
    Q_OBJECT
public:
    explicit DocumentManager(QObject* parent = nullptr);
    ~DocumentManager() override;

    void setMdiArea(QMdiArea* area);
    QMdiArea* mdiArea() const { return m_area; }

    // The symbols of the open documents and the workspace, which the application owns and
    // keeps fed; the views read it for completion, hover and navigation. Null until set.
    void setSymbolIndex(SymbolIndex* index) { m_symbols = index; }
    SymbolIndex* symbolIndex() const { return m_symbols; }

    // The path a document goes by: absolute, with no "." or ".." left and no doubled
    // separators, so its caption and tree entry name the file as it is ("/a/b/../c" is
    // "/a/c"). Links are kept as the user named them.
    static QString fullPath(const QString& path);

    // File > New: a new untitled document "kelto1", "kelto2", ...
    CKeltoDoc* OnFileNew();
    // A new untitled document under caption, one an earlier run gave it, when no open document
    // goes by it; otherwise as File > New names it. A caption of the New series is never handed
    // out by File > New afterwards.
    CKeltoDoc* NewUntitled(const QString& caption);
    // Opens the file, or activates the window of a document already open under the same
    // canonical path. Reports a file that cannot be read and returns nullptr.
    CKeltoDoc* OpenDocumentFile(const QString& path);

    // Between these, a window opened or asked for is not brought forward at once: each new
    // window shows restored above the others, and the end activates, maximised, the one that
    // would have been brought forward last. The windows end up as opening them one by one
    // leaves them, without maximising and restoring each in turn.
    void beginWindowBatch();
    void endWindowBatch();
    // Lets windows open as usual again, leaving the batch's front window to be brought forward
    // by the end of a batch begun later, unless another window is brought forward before.
    void pauseWindowBatch();
    // A new document holding the recovered text and caret, marked modified: under its file's
    // name, untitled under its own caption when it had no file, or untitled under a new caption
    // when asUntitled.
    CKeltoDoc* OpenRecovered(const RecoveryState& state, bool asUntitled);
    // Reads the document's file again into its window, keeping the caret where it was. A file
    // that cannot be read is reported and the text kept; false then.
    bool ReloadDocument(CKeltoDoc& document);
    // The program has just had the file at path written (the assembler's listing or program):
    // an open window of it with nothing unsaved shows the new text at once, as opening the
    // file afresh would, and is not asked about. A window with unsaved changes is left to the
    // warning its next activation gives, so nothing of the user's is lost.
    void RefreshWrittenFile(const QString& path);
    // File > Open: asks for a file, then opens it.
    void OnFileOpen();

    // Save: to the document's path, or through Save As when it has none.
    bool DoFileSave(CKeltoDoc& document);
    bool DoSaveAs(CKeltoDoc& document);
    // Writes the document to path: adds the final line break, renames its tree entry and
    // writes through a temporary file, so a failed save leaves the old file whole (a file with
    // other names is written in place). A read-only file is replaced only as readOnly allows.
    // On success the modified flag is cleared; the path name is not changed.
    bool OnSaveDocument(CKeltoDoc& document, const QString& path,
                        TextFile::ReadOnly readOnly = TextFile::ReadOnly::Refuse);

    // Closes the document, first asking to save it when modified (unless ask is false).
    // Returns false when the user cancelled.
    bool CloseDocument(CKeltoDoc& document, bool ask = true);
    // Asks about each modified document (Yes saves, No skips, Cancel stops the rest).
    // Returns false when cancelled or a save failed.
    bool SaveAllModified();
    // Save All, then closes every document; Cancel stops the closing with that window open.
    bool CloseAllDocuments();

    QList<CKeltoDoc*> documents() const { return m_documents; }
    CKeltoDoc* activeDocument() const;
    CKeltoView* activeView() const;

    QStringList recentFiles() const;
    void openRecentFile(int index);

    // Printing of a view: with the print dialog, directly, or in the preview.
    void printView(CKeltoView& view, bool withDialog);
    void previewView(CKeltoView& view);
    void printSetup();
    QPrinter& printer();

    FindReplace& findReplace() { return *m_findReplace; }
    // The recovery files of the documents' unsaved changes.
    DocumentRecovery& recovery() { return *m_recovery; }
    // What the layers add to the command map of each view made from now on.
    ViewCommandSources& viewCommandSources() { return m_viewCommandSources; }
    // Where the active view publishes its caret for the status bar; none, nothing is published.
    void setCaretStatus(CaretStatus* status) { m_caretStatus = status; }
    CaretStatus* caretStatus() const { return m_caretStatus; }
    // The frame's status bar, where a search notes that it went round the end of the text.
    void setStatusBar(QStatusBar* bar) { m_statusBar = bar; }
    QStatusBar* statusBar() const { return m_statusBar; }

signals:
    // A document's name entered or left the open-file list (workspace tree).
    void openFileEntryAdded(const QString& name);
    void openFileEntryRemoved(const QString& name);
    void documentsChanged();
    void activeDocumentChanged(CKeltoDoc* document);
    void modificationChanged(CKeltoDoc* document);
    // A view's text, selection or scroll position changed: what commands are enabled may too.
    void viewUpdated();
    // Editor Properties chose tabbed (or separate) windows.
    void tabbedWindowsChosen(bool tabbed);

private:
    // The open document of the file at path (by canonical path), or nullptr.
    CKeltoDoc* openDocumentOf(const QString& path) const;
    // Gives the document its path name and keeps the canonical path of its file.
    void setPathName(CKeltoDoc& document, const QString& path);
    CKeltoDoc* createDocument(const QString& caption);
    // Activates the window, maximised; in a batch of windows, once the batch ends.
    void bringToFront(CChildFrame& frame);
    void destroyDocument(CKeltoDoc& document);
    // The most recently active window other than the closing one, when separate windows show.
    CChildFrame* nextWindowAfter(const CChildFrame* closing) const;
    // Asks "Save changes to ...?"; false when the user cancelled or the save failed.
    bool SaveModified(CKeltoDoc& document);
    // Files opened one after another (a workspace, a command line) are on the recent-file list
    // at once and in the profile once the run of openings is over: one rewrite of the profile
    // instead of one per file.
    void addRecentFile(const QString& path);
    std::optional<Profile::Batch> m_recentFileWrites;
    QTimer m_recentFilesWritten;

    QMdiArea* m_area = nullptr;
    bool m_windowBatch = false;
    QPointer<CChildFrame> m_batchFront;
    // The captions of the windows the batch opened, given when it pauses: a batch does not
    // return to the event loop before that, so nobody sees a window without its caption.
    QList<std::pair<QPointer<CChildFrame>, QString>> m_captionsDue;
    SymbolIndex* m_symbols = nullptr;
    QList<CKeltoDoc*> m_documents;
    // Each named document's file with its links resolved, as it was when the document took
    // its name; empty when the file was not there.
    QHash<const CKeltoDoc*, QString> m_canonicalPaths;
    int m_untitledCount = 0;
    std::unique_ptr<QPrinter> m_printer;
    FindReplace* m_findReplace;
    ViewCommandSources m_viewCommandSources;
    CaretStatus* m_caretStatus = nullptr;
    QPointer<QStatusBar> m_statusBar;
    DiskWatch* m_diskWatch;
    DocumentRecovery* m_recovery;
};

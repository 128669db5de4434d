/*
 * Finds the definitions and uses of the name at the caret and keeps a history of visited places. A
 * single definition is opened through goToSymbol and jumpTo; several definitions, and all uses,
 * are listed in the find results pane. jumpTo records the place left in m_back and empties
 * m_forward, while goBack and goForward move places between these lists and reopen them with
 * open(), which records nothing itself. Text is taken from an open view before the file on disk,
 * so unsaved edits count.
 */
#include "mainframe/SymbolNavigation.h"

#include <QMainWindow>
#include <QStatusBar>
#include <algorithm>

#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/KeywordTable.h"
#include "editor/SourceLocation.h"
#include "editor/TextFile.h"
#include "mainframe/FindResultsPane.h"
#include "mainframe/SymbolReferences.h"
#include "symbols/SymbolIndex.h"

namespace {

// The places kept to go back to; older ones are dropped.
constexpr qsizetype kMaxPlaces = 100;

// The line (from 0) of the text, without its line break.
QByteArray lineOf(QByteArrayView text, int line) {
    qsizetype start = 0;
    for (int i = 0; i < line; ++i) {
        const qsizetype next = text.indexOf('\n', start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    qsizetype end = text.indexOf('\n', start);
    if (end < 0)
        end = text.size();
    QByteArrayView found = text.sliced(start, end - start);
    if (found.endsWith('\r'))
        found.chop(1);
    return found.toByteArray();
}

QString quoted(const QString& name) {
    return QString("\"%1\"").arg(name);
}

} // namespace

SymbolNavigation::SymbolNavigation(QMainWindow& frame, DocumentManager& documents,
                                   SymbolIndex& index)
    : QObject(&frame), m_frame(frame), m_documents(documents), m_index(index) {}

// Both paths are normalised before they are compared, so two spellings of one file can meet.
// Documents without a path or a view are passed over.
CKeltoView* SymbolNavigation::openViewOf(DocumentManager& documents, const QString& path) {
    const QString wanted = SymbolIndex::normalPath(path);
    for (CKeltoDoc* document : documents.documents())
        if (!document->GetPathName().isEmpty() && document->view() &&
            SymbolIndex::normalPath(document->GetPathName()) == wanted)
            return document->view();
    return nullptr;
}

// An unreadable file gives nullopt, which callers can tell from an empty file with its empty
// bytes.
std::optional<QByteArray> SymbolNavigation::textOf(DocumentManager& documents,
                                                   const QString& path) {
    if (CKeltoView* view = openViewOf(documents, path))
        return view->content();
    TextFile::ReadResult file = TextFile::readText(path);
    if (!file.error.isEmpty())
        return std::nullopt;
    return file.bytes;
}

QByteArray SymbolNavigation::lineText(DocumentManager& documents, const QString& path, int line) {
    // An open document's line is taken from its view, not from a copy of all its text.
    if (CKeltoView* view = openViewOf(documents, path)) {
        if (line < 0 || line >= view->GetLineCount())
            return {};
        const auto start = view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                               static_cast<unsigned long>(line));
        // This position lies before the line break, so the result has none, just as lineOf gives
        // it.
        const auto end = view->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                             static_cast<unsigned long>(line));
        return view->bytesBetween(start, end);
    }
    const std::optional<QByteArray> text = textOf(documents, path);
    return text ? lineOf(*text, line) : QByteArray();
}

void SymbolNavigation::say(const QString& message) const {
    m_frame.statusBar()->showMessage(message);
}

// Uses the end of the selection as the caret and hands nameAt an offset within the line: end 127
// in a line starting at 120 gives 7. On an empty result callers just return, as the message has
// been shown here.
QString SymbolNavigation::nameAtCaret() const {
    CKeltoView* view = m_documents.activeView();
    if (!view)
        return {};
    int start = 0;
    int end = 0;
    view->GetSel(start, end);
    const int line = view->LineFromChar(end);
    const QString name = SymbolReferences::nameAt(view->GetLine(line, view->LineLength(line)),
                                                  end - view->LineIndex(line));
    if (name.isEmpty())
        say("There is no symbol at the caret.");
    return name;
}

// A document without a path gives no place, since it could not be opened again by path.
std::optional<SymbolNavigation::Place> SymbolNavigation::currentPlace() const {
    CKeltoDoc* document = m_documents.activeDocument();
    if (!document || !document->view() || document->GetPathName().isEmpty())
        return std::nullopt;
    int start = 0;
    int end = 0;
    document->view()->GetSel(start, end);
    return Place{document->GetPathName(), end};
}

void SymbolNavigation::jumpTo(const FileSearch::Match& match) {
    // Must be read before the open, which moves the caret and may change the active document. If
    // the open fails, the history stays as it was.
    const std::optional<Place> from = currentPlace();
    if (!SourceLocation::open(m_documents, match.path, match.line, match.character, match.length))
        return;
    // What was said about an earlier jump no longer holds.
    m_frame.statusBar()->clearMessage();
    const std::optional<Place> to = currentPlace();
    // Going again where the caret already is (a double click in the pane) is no jump.
    if (from && !(to && to->path == from->path && to->position == from->position)) {
        m_back.append(*from);
        // One place is added at a time, so with 100 held the 101st pushes out the oldest.
        if (m_back.size() > kMaxPlaces)
            m_back.removeFirst();
    }
    // A new jump starts a new branch, so the places ahead no longer follow from here.
    m_forward.clear();
}

bool SymbolNavigation::open(const Place& place) {
    CKeltoDoc* document = m_documents.OpenDocumentFile(place.path);
    if (!document || !document->view())
        return false;
    CKeltoView& view = *document->view();
    // The text may have become shorter since the place was kept: position 500 in a text now 320
    // long becomes 320.
    const int position = std::clamp(place.position, 0, view.GetTextLength());
    view.SetSel(position, position);
    view.commandRouted();
    view.setFocus();
    return true;
}

void SymbolNavigation::goToSymbol(const QString& path, const Symbol& symbol) {
    const QByteArray name = symbol.name.toUtf8();
    const QByteArray line = lineText(m_documents, path, symbol.line);
    // Only a name found where the index saw it is selected; a text changed since shows the line.
    const bool there =
        line.sliced(std::min<qsizetype>(symbol.column, line.size())).startsWith(name);
    jumpTo(SymbolReferences::matchIn(path, symbol.line + 1, line, symbol.column,
                                     there ? name.size() : 0));
}

void SymbolNavigation::goToDefinition() {
    const QString name = nameAtCaret();
    if (name.isEmpty())
        return;
    QList<SymbolIndex::Definition> found = m_index.definitions(name);
    if (found.isEmpty()) {
        // The table is asked in upper case, and a negative category means no keyword. The bytes
        // are held in a variable because the string_view only points at them.
        const QByteArray upper = name.toUpper().toLatin1();
        const bool keyword = KeywordTable::categoryOf(
                                 std::string_view(upper.constData(), size_t(upper.size()))) >= 0;
        say(keyword ? QString("%1 is a word of the assembler, not a symbol.").arg(quoted(name))
                    : QString("No definition of %1 was found.").arg(quoted(name)));
        return;
    }
    if (found.size() == 1) {
        goToSymbol(found.first().path, found.first().symbol);
        return;
    }
    // Sorted by path and then line, each file's definitions lie together, which the results model
    // needs to put them under one file row.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.path != b.path ? a.path < b.path : a.symbol.line < b.symbol.line;
    });
    QList<FileSearch::Match> rows;
    for (const SymbolIndex::Definition& definition : found) {
        // The length is in UTF-8 bytes, like the column, which is an offset into the line's bytes:
        // a name of "é1" counts 3, not 2.
        rows << SymbolReferences::matchIn(
            definition.path, definition.symbol.line + 1,
            lineText(m_documents, definition.path, definition.symbol.line),
            definition.symbol.column, definition.symbol.name.toUtf8().size());
    }
    if (FindResultsPane* pane = FindResultsPane::of(&m_frame))
        pane->showMatches(
            QString("%1 definitions of %2: choose one").arg(rows.size()).arg(quoted(name)), rows);
}

void SymbolNavigation::findReferences() {
    const QString name = nameAtCaret();
    if (name.isEmpty())
        return;
    QStringList files = m_index.files();
    std::sort(files.begin(), files.end());
    const QByteArray bytes = name.toUtf8();
    QList<FileSearch::Match> rows;
    int fileCount = 0;
    for (const QString& path : files) {
        const std::optional<QByteArray> text = textOf(m_documents, path);
        // A file that cannot be read is skipped, and the search goes on with the others.
        if (!text)
            continue;
        // The limit is what is left up to one over the cap: with 99990 rows it is 11. The extra
        // row ends the loop below and lets the pane see that the cap was passed.
        const QList<FileSearch::Match> uses = SymbolReferences::find(
            *text, path, bytes, FindResultsPane::kMaxKeptMatches + 1 - rows.size());
        fileCount += uses.isEmpty() ? 0 : 1;
        rows += uses;
        if (rows.size() > FindResultsPane::kMaxKeptMatches)
            break;
    }
    FindResultsPane* pane = FindResultsPane::of(&m_frame);
    if (!pane)
        return;
    pane->showMatches(QString("%1 %2 of %3 in %4 %5")
                          .arg(rows.size())
                          .arg(rows.size() == 1 ? "use" : "uses")
                          .arg(quoted(name))
                          .arg(fileCount)
                          .arg(fileCount == 1 ? "file" : "files"),
                      rows);
}

// With A and B in m_back and the caret at C, this opens B and leaves A in m_back and C in
// m_forward. The current place is read before open() moves the caret; when there is none, nothing
// is added to m_forward.
void SymbolNavigation::goBack() {
    if (m_back.isEmpty())
        return;
    const Place to = m_back.takeLast();
    if (const std::optional<Place> from = currentPlace())
        m_forward.append(*from);
    open(to);
}

void SymbolNavigation::goForward() {
    if (m_forward.isEmpty())
        return;
    // Mirrors goBack: the place left goes to m_back, and the rest of m_forward is kept, so several
    // steps can be taken in a row.
    const Place to = m_forward.takeLast();
    if (const std::optional<Place> from = currentPlace())
        m_back.append(*from);
    open(to);
}

/*
 * Ties a document's path, title and line-end choice to the text held in its attached view.
 * Modified-state queries and line-break changes are forwarded to that view, so attach() has to run
 * before they have any effect. Saving pulls the bytes from the view, converts their breaks, writes
 * them and records whether the conversion changed anything.
 */
#include "editor/CKeltoDoc.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <algorithm>
#include <utility>

#include "editor/CKeltoView.h"

CKeltoDoc::CKeltoDoc(QObject* parent) : QObject(parent) {}

CKeltoDoc::~CKeltoDoc() = default;

// Replaces any title set earlier with the last part of the path: "/a/b.txt" gives "b.txt".
void CKeltoDoc::SetPathName(const QString& path) {
    m_pathName = path;
    m_title = QFileInfo(path).fileName();
}

// Without a view there is no text to have changed, so the answer is false.
bool CKeltoDoc::IsModified() const {
    return m_view && m_view->IsModified();
}

void CKeltoDoc::SetModifiedFlag(bool modified) {
    if (m_view)
        m_view->SetModified(modified);
}

void CKeltoDoc::attach(CChildFrame* frame, CKeltoView* view) {
    m_frame = frame;
    m_view = view;
}

namespace {

long eolMode(TextFile::LineEnd lineEnd) {
    return lineEnd == TextFile::LineEnd::Lf ? QsciScintillaBase::SC_EOL_LF
                                            : QsciScintillaBase::SC_EOL_CRLF;
}

} // namespace

void CKeltoDoc::takeLineEndOf(TextFile::LineEnd lineEnd) {
    m_lineEnd = lineEnd;
    if (m_view)
        m_view->SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, eolMode(lineEnd));
}

void CKeltoDoc::setLineEnd(TextFile::LineEnd lineEnd) {
    if (lineEnd == m_lineEnd)
        return;
    takeLineEndOf(lineEnd);
    if (!m_view)
        return;
    // The caret and the anchor keep their lines and columns: a break that grows from LF to
    // CR LF would otherwise leave a position between its two characters.
    using Sci = QsciScintillaBase;
    CKeltoView& view = *m_view;
    auto place = [&view](long position) {
        const long line = view.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
        return std::pair{line, position - view.SendScintilla(Sci::SCI_POSITIONFROMLINE, line)};
    };
    auto positionAt = [&view](std::pair<long, long> place) {
        const auto line = static_cast<unsigned long>(place.first);
        // The cap holds a column that lay inside a line break to the end of the line's text.
        return std::min(view.SendScintilla(Sci::SCI_POSITIONFROMLINE, line) + place.second,
                        view.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line));
    };
    const auto anchor = place(view.SendScintilla(Sci::SCI_GETANCHOR));
    const auto caret = place(view.SendScintilla(Sci::SCI_GETCURRENTPOS));
    view.SendScintilla(Sci::SCI_CONVERTEOLS, static_cast<unsigned long>(eolMode(lineEnd)));
    // Anchor first, caret second, so a selection made backwards stays backwards.
    view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(positionAt(anchor)),
                       positionAt(caret));
    // The file differs from what a save now writes, even when no break had to change.
    view.SetModified(true);
}

// Needs an attached view. The path name and the modified flag are left to the caller.
QString CKeltoDoc::writeFile(const QString& path, TextFile::ReadOnly readOnly) {
    const QByteArray text = m_view->content();
    const QByteArray bytes = TextFile::withLineEnds(text, m_lineEnd);
    const TextFile::WriteResult written = TextFile::writeText(path, bytes, m_utf8Mark, readOnly);
    // A failed write keeps the earlier answer, since the comparison counts only for bytes that
    // reached the file.
    if (written.error.isEmpty())
        m_textMatchesFile = bytes == text;
    if (written.error.isEmpty() && written.inPlace && !m_toldSavedInPlace) {
        m_toldSavedInPlace = true;
        if (auto* window = qobject_cast<QMainWindow*>(m_view->window()))
            window->statusBar()->showMessage(savedInPlaceMessage(path));
    }
    return written.error;
}

QString CKeltoDoc::savedInPlaceMessage(const QString& path) {
    return QString("%1 has more than one name (hard links), so it was written in place to keep "
                   "them: this save could not be made atomic.")
        .arg(QFileInfo(path).fileName());
}

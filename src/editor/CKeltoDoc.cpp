#include "editor/CKeltoDoc.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

#include "editor/CKeltoView.h"

CKeltoDoc::CKeltoDoc(QObject* parent) : QObject(parent) {}

CKeltoDoc::~CKeltoDoc() = default;

void CKeltoDoc::SetPathName(const QString& path) {
    m_pathName = path;
    m_title = QFileInfo(path).fileName();
}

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

QString CKeltoDoc::writeFile(const QString& path, TextFile::ReadOnly readOnly) {
    const TextFile::WriteResult written =
        TextFile::writeText(path, TextFile::withCrLf(m_view->content()), m_utf8Mark, readOnly);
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

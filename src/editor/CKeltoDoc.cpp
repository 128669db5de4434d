#include "editor/CKeltoDoc.h"

#include <QFileInfo>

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

#include "editor/CChildFrame.h"

#include <QCloseEvent>

#include "editor/CKeltoView.h"

CChildFrame::CChildFrame(CKeltoDoc* document, CKeltoView* view)
    : m_document(document), m_view(view) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setFocusProxy(view);
}

void CChildFrame::ActivateFrame() {
    showMaximized();
    setFocus();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    // The window's close box goes through the document's close, which may ask to save.
    event->ignore();
    emit closeRequested(this);
}

#include "editor/CChildFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

#include "editor/CKeltoView.h"

CChildFrame::CChildFrame(CKeltoDoc* document, CKeltoView* view)
    : m_document(document), m_view(view) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setFocusProxy(view);
    // The window menu's own keys (Ctrl+W for Close among them) would make the accelerator
    // tables' keys ambiguous, so that neither acts.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions())
            action->setShortcut({});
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

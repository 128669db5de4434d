#pragma once

#include <QMdiSubWindow>

#include "commands/CommandMap.h"

class CKeltoDoc;
class CKeltoView;

// The child window of one document; it holds the document's view and always shows maximised.
class CChildFrame : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
public:
    CChildFrame(CKeltoDoc* document, CKeltoView* view);

    CKeltoDoc* document() const { return m_document; }
    CKeltoView* view() const { return m_view; }

    // Shows the window maximised, whatever show state was asked for.
    void ActivateFrame();

    const CommandMap& commandMap() const override { return m_commands; }

signals:
    // The user asked to close the window; the document layer decides.
    void closeRequested(CChildFrame* frame);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CKeltoDoc* m_document;
    CKeltoView* m_view;
    CommandMap m_commands;
    bool m_closing = false;
    friend class DocumentManager;
};

#pragma once

#include <QObject>
#include <QString>

#include "mainframe/CommandMap.h"

class CChildFrame;
class CKeltoView;

// One text file open for editing. The text lives in the document's one view; the document
// owns the file side: its path, its title and the window caption set when it is made.
class CKeltoDoc : public QObject, public CommandTarget {
    Q_OBJECT
public:
    explicit CKeltoDoc(QObject* parent = nullptr);
    ~CKeltoDoc() override;

    // The full path of the file; empty until the document is first saved or opened.
    QString GetPathName() const { return m_pathName; }
    void SetPathName(const QString& path);
    QString GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    // The path name, or the title while the document has never been saved.
    QString name() const { return m_pathName.isEmpty() ? m_title : m_pathName; }

    bool IsModified() const;
    void SetModifiedFlag(bool modified = true);

    CKeltoView* view() const { return m_view; }
    CChildFrame* frame() const { return m_frame; }
    void attach(CChildFrame* frame, CKeltoView* view);

    const CommandMap& commandMap() const override { return m_commands; }

private:
    QString m_pathName;
    QString m_title;
    CChildFrame* m_frame = nullptr;
    CKeltoView* m_view = nullptr;
    CommandMap m_commands;
};

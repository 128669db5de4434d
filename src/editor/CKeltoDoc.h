#pragma once

#include <QObject>
#include <QString>

#include "commands/CommandMap.h"
#include "editor/TextFile.h"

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

    // Whether the document's file begins with the UTF-8 byte order mark. The mark is part of
    // how the file is written, not of the text: it stays out of the view, so nothing can be
    // typed in front of it, and a save writes it back ahead of the text.
    bool hasUtf8Mark() const { return m_utf8Mark; }
    void setUtf8Mark(bool mark) { m_utf8Mark = mark; }
    // Whether the text, as it stood when last read from or saved to the file, is the file's
    // bytes as they are, less the UTF-8 mark: a save that had line breaks to convert wrote
    // other bytes. False for a document never read or saved.
    bool textMatchesFile() const { return m_textMatchesFile; }
    void setTextMatchesFile(bool matches) { m_textMatchesFile = matches; }
    // How the document's lines end when it is saved: CR LF unless the user chose LF. Typing Enter
    // gives that break; setting another converts every break of the text, as one undo step.
    TextFile::LineEnd lineEnd() const { return m_lineEnd; }
    void setLineEnd(TextFile::LineEnd lineEnd);
    // The line end of a document just read or made; the text is left as it is, the save
    // converts any break of another kind.
    void takeLineEndOf(TextFile::LineEnd lineEnd);
    // Writes the view's text to path with every line break as lineEnd() says, behind the mark
    // when the file had one. A file with other names is written in place, which the user is told in
    // the status bar once. Returns the reason of a failure, or "".
    QString writeFile(const QString& path, TextFile::ReadOnly readOnly);
    static QString savedInPlaceMessage(const QString& path);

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
    bool m_utf8Mark = false;
    bool m_textMatchesFile = false;
    TextFile::LineEnd m_lineEnd = TextFile::LineEnd::CrLf;
    bool m_toldSavedInPlace = false;
};

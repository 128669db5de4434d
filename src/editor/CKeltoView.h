#pragma once

#include <array>

#include <QByteArray>
#include <QMarginsF>
#include <QMouseEvent>
#include <QString>
#include <QStringDecoder>
#include <Qsci/qsciscintillabase.h>

#include "commands/CommandMap.h"
#include "editor/CaretProcedure.h"
#include "editor/Utf8Check.h"

class CKeltoDoc;
class CompletionList;
class DocumentManager;
class QPrinter;

// The editing window of a source document. Code elsewhere speaks to the text only through
// the operations below, which keep the editing control's conventions: lines counted from 0,
// -1 meaning the caret's line (or the caret), -1 as a selection end meaning the end of the
// text, and positions as character indices.
class CKeltoView : public QsciScintillaBase, public CommandTarget {
    Q_OBJECT
public:
    // The document manager that made the view (none for a view of its own) gives it the
    // commands that act on all documents and the handlers of the layers above the editor.
    explicit CKeltoView(CKeltoDoc* document, DocumentManager* documents = nullptr,
                        QWidget* parent = nullptr);
    ~CKeltoView() override;

    CKeltoDoc* GetDocument() const { return m_document; }
    // The document manager that made the view, if one did.
    DocumentManager* documents() const { return m_documents; }

    // First show: font, print margins and tab stops, without marking the document modified.
    void OnInitialUpdate();

    // The whole text as the file's bytes (before any line-break conversion).
    QByteArray content() const;
    // Replaces the whole text by the file's bytes, with no undo history and no modified mark.
    // Valid UTF-8 is shown as UTF-8, anything else as 8-bit text; either way the bytes come
    // back unchanged from content(). Throws std::bad_alloc, leaving the view empty, when the
    // text does not fit in memory.
    void setContent(const QByteArray& bytes);
    // The same a block at a time, so that a large text is held once, in the control:
    // beginContent with the size expected (0 when not known), appendContent with each block in
    // order, endContent when all are in. appendContent throws as setContent does.
    void beginContent(qint64 expectedBytes);
    void appendContent(QByteArrayView block);
    void endContent();
    bool isUtf8() const { return m_utf8; }
    // Shown in the status bar when typed, pasted or dropped characters that an 8-bit text
    // cannot hold went in as "?".
    static constexpr const char* kReplacedCharactersMessage =
        "Characters this file's 8-bit text cannot hold were entered as \"?\".";

    // Editing-control operations.
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    int LineIndex(int line = -1) const;
    int LineLength(int line = -1) const;
    int LineFromChar(int character = -1) const;
    QString GetLine(int line, int maxCharacters) const;
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end);
    QString GetSelText() const;
    void ReplaceSel(const QString& text, bool canUndo = true);
    // Puts the bytes in place of the selection exactly as they are. Bytes that are not UTF-8
    // turn a UTF-8 text into 8-bit text first, as opening a file holding them would.
    void ReplaceSelBytes(const QByteArray& bytes, bool canUndo = true);
    // Sets the text colour of the selected characters (0x00BBGGRR); never marks the document
    // modified and never enters the undo history.
    void SetSelectionColor(quint32 colorRef);
    // The same for the control's positions from up to (not including) to, leaving the
    // selection, the caret and the system's selection alone.
    void ColorPositions(long from, long to, quint32 colorRef);
    // The colour last set on a character (0x00BBGGRR), black when none was set.
    quint32 CharColor(int character) const;
    void LineScroll(int lines);
    int GetTextLength() const;
    QString GetText() const;
    void SetTabWidth(int characters);
    int TabWidth() const;
    bool IsModified() const;
    void SetModified(bool modified);
    bool IsReadOnly() const;

    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);

    // The margins used for printing, in millimetres (720 twips on each side).
    QMarginsF printMargins() const { return m_printMargins; }
    // Prints the whole text on the printer, with the view's print margins.
    void printTo(QPrinter* printer);

    // CommandTarget
    const CommandMap& commandMap() const override { return m_commands; }
    void commandRouted() override;
    CommandMap& commands() { return m_commands; }

    // Converts between character indices and the control's byte positions.
    long positionOf(int character) const;
    int characterOf(long position) const;
    // The text from position from up to (not including) position to.
    QString textBetween(long from, long to) const;
    // The text's bytes from position from up to (not including) position to.
    QByteArray bytesBetween(long from, long to) const;

    // Change notices (SC_MOD_... bits) asked for on behalf of one part of the program and no
    // longer wanted by it: the control reports a notice while any part still wants it, so
    // that parts asking for the same notices do not silence each other.
    void askForChangeNotices(long notices);
    void dropChangeNotices(long notices);

signals:
    void modificationChanged(bool modified);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    void rightButtonPressed(QMouseEvent* event);
    void rightButtonReleased(QMouseEvent* event);
    // A click with Ctrl held, the caret already at the word clicked.
    void controlClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void registerCommands();
    void paste();
    bool canPaste() const;
    QByteArray encode(const QString& text) const;
    // Readies the text for characters about to go in: see the definition.
    void makeRoomFor(const QString& text);
    void releaseCharacterIndex();
    void allocateCharacterIndex();
    QString decode(const QByteArray& bytes) const;
    // Throws std::bad_alloc, leaving the view empty, when the control could not hold the text.
    void failOnBadAlloc();
    void applyChangeNotices();

    CKeltoDoc* m_document;
    DocumentManager* m_documents;
    CommandMap m_commands;
    bool m_utf8 = true;
    Utf8Check m_loadCheck;
    bool m_wordWrap = false;
    bool m_forcedModified = false;
    QMarginsF m_printMargins;
    // For each notice bit, how many parts ask for it.
    std::array<int, 32> m_noticeUsers{};
    CompletionList* m_completion = nullptr;
    CaretProcedure m_caretProcedure;
};

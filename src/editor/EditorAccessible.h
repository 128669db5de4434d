#pragma once

#include <QAccessibleWidget>
#include <QObject>
#include <QString>

class CKeltoView;

// Tells assistive technology about each insertion and removal in a source view, with the
// changed text and the character offset where it happened, and about caret and selection
// moves. Each announcement costs as much as the changed text and its line are long. Nothing
// is worked out while no screen reader listens.
class EditorChangeAnnouncer : public QObject {
    Q_OBJECT
public:
    explicit EditorChangeAnnouncer(CKeltoView& view);

protected:
    virtual bool listening() const;
    virtual void announce(QAccessibleEvent& event);

private:
    // A change the control is about to make, announced once it is made.
    struct Change {
        bool waiting = false;
        bool inserting = false;
        long position = 0;
        long length = 0;
        QString removed;
    };

    void changing(long position, int type, int length);
    void announcePending();
    void updated(int what);

    CKeltoView& m_view;
    Change m_pending;
};

// What assistive technology is told about a source view: the text around any offset, the
// caret, the selection, the character count, and each change as it happens. Offsets are the
// view's character indices. Every answer is found from the line that holds the offset (the
// control keeps an index of where each line starts), so it costs as much as that line is
// long, however large the text; only a question about the whole text (no boundary) costs as
// much as the text.
class EditorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit EditorAccessible(CKeltoView* view);

    // Makes every source view answer through this interface rather than the control's own,
    // which counts characters from the start of the text on every change and caret move.
    static void install();

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    // A stretch of the text in the control's byte positions.
    struct Span {
        long from;
        long to;
    };

    CKeltoView& view() const;
    long length() const;
    // The control's position of a character offset, the end of the text for one past it.
    long positionAt(int offset) const;
    Span spanAt(long position, QAccessible::TextBoundaryType boundaryType) const;
    void offsets(Span span, int* startOffset, int* endOffset) const;
    QString answer(Span span, int* startOffset, int* endOffset) const;
};

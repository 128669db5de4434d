/*
 * Answers a screen reader's questions about a source view and tells it of edits and caret moves.
 * Qt gets an interface from the factory; the interface turns character offsets into the control's
 * byte positions, finds the stretch of text there and turns its ends back into characters.
 * Creating an interface also makes sure that the view has an announcer. The announcer notes a
 * change before the control makes it and reports it afterwards, at whichever comes first: the next
 * modification notice, the control's update notice or a queued call.
 */
#include "editor/EditorAccessible.h"

#include <QAccessible>
#include <algorithm>

#include "editor/CKeltoView.h"

namespace {

using Sci = QsciScintillaBase;

// Pins down the overload of SendScintilla that takes numbers. Called directly, a literal 0 as the
// last argument could be a number or a null pointer, and the call would be ambiguous.
long send(const CKeltoView& view, unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return view.SendScintilla(message, wParam, lParam);
}

QAccessibleInterface* sourceViewAccessible(const QString& className, QObject* object) {
    // The most derived class is asked first, so this answers before the control's own.
    if (className != QLatin1String("CKeltoView"))
        return nullptr;
    // A null answer lets Qt go on to its other factories. An interface that is returned belongs to
    // Qt.
    auto* view = qobject_cast<CKeltoView*>(object);
    return view ? new EditorAccessible(view) : nullptr;
}

} // namespace

EditorChangeAnnouncer::EditorChangeAnnouncer(CKeltoView& view) : QObject(&view), m_view(view) {
    // Only the notices before a change are asked for: with the notices after one, the control
    // would work out the change's offset from the start of the text for an accessible of its
    // own on every key. Whatever else the view asks for stays asked for.
    view.askForChangeNotices(Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
    connect(&view, &Sci::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length) {
                changing(position, type, length);
            });
    connect(&view, &Sci::SCN_UPDATEUI, this, &EditorChangeAnnouncer::updated);
}

// This and announce are virtual, so a subclass can receive the events while Qt's accessibility is
// inactive.
bool EditorChangeAnnouncer::listening() const {
    return QAccessible::isActive();
}

void EditorChangeAnnouncer::announce(QAccessibleEvent& event) {
    QAccessible::updateAccessibility(&event);
}

void EditorChangeAnnouncer::changing(long position, int type, int length) {
    // The change before this one is complete now: it is announced first, so that each is
    // announced after it happened and in the order they happened.
    announcePending();
    if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) || !listening())
        return;
    m_pending.position = position;
    m_pending.length = length;
    m_pending.inserting = type & Sci::SC_MOD_BEFOREINSERT;
    // The text that goes is read while it is still there.
    m_pending.removed =
        m_pending.inserting ? QString() : m_view.textBetween(position, position + length);
    m_pending.waiting = true;
    // Covers a change that no update notice follows. The call runs from the event loop, after the
    // control has finished the change, and does nothing if the change has been announced by then.
    QMetaObject::invokeMethod(this, &EditorChangeAnnouncer::announcePending, Qt::QueuedConnection);
}

void EditorChangeAnnouncer::announcePending() {
    if (!m_pending.waiting)
        return;
    // Cleared before the event goes out, so a call that comes back in while the event is handled
    // does not announce the same change twice.
    m_pending.waiting = false;
    // The characters before the change are the same before and after it.
    const int offset = m_view.characterOf(m_pending.position);
    // Inserted text can be read only now: 3 bytes put in at position 10 are the stretch from 10 to
    // 13. Removed text was saved beforehand.
    if (m_pending.inserting) {
        QAccessibleTextInsertEvent event(
            &m_view, offset,
            m_view.textBetween(m_pending.position, m_pending.position + m_pending.length));
        announce(event);
    } else {
        QAccessibleTextRemoveEvent event(&m_view, offset, m_pending.removed);
        announce(event);
    }
}

void EditorChangeAnnouncer::updated(int what) {
    // A caret move caused by an edit has to be reported after the edit itself.
    announcePending();
    if (!(what & Sci::SC_UPDATE_SELECTION) || !listening())
        return;
    const long caret = send(m_view, Sci::SCI_GETCURRENTPOS);
    const long anchor = send(m_view, Sci::SCI_GETANCHOR);
    const int caretOffset = m_view.characterOf(caret);
    if (caret == anchor) {
        QAccessibleTextCursorEvent event(&m_view, caretOffset);
        announce(event);
        return;
    }
    // The ends go out in text order: a selection made backwards, with its anchor at 9 and its
    // caret at 4, runs from 4 to 9. The cursor position set below tells which end the caret is on.
    QAccessibleTextSelectionEvent event(&m_view, m_view.characterOf(std::min(caret, anchor)),
                                        m_view.characterOf(std::max(caret, anchor)));
    event.setCursorPosition(caretOffset);
    announce(event);
}

EditorAccessible::EditorAccessible(CKeltoView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {
    // The announcer is a child of the view, not of this interface, and is deleted with the view. A
    // further interface for the same view finds it here; a second announcer would report each
    // change twice.
    if (!view->findChild<EditorChangeAnnouncer*>(QString(), Qt::FindDirectChildrenOnly))
        new EditorChangeAnnouncer(*view);
}

// Call this before a view's interface is first asked for, because Qt keeps the one it has made for
// an object. Later calls do nothing.
void EditorAccessible::install() {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(sourceViewAccessible);
        installed = true;
    }
}

CKeltoView& EditorAccessible::view() const {
    return *static_cast<CKeltoView*>(widget());
}

QAccessible::State EditorAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.readOnly = view().IsReadOnly();
    state.editable = !state.readOnly;
    return state;
}

QString EditorAccessible::text(QAccessible::Text t) const {
    // The value would be the whole text; the text interface offers it in pieces instead.
    return t == QAccessible::Value ? QString() : QAccessibleWidget::text(t);
}

void* EditorAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The class has two bases, so the void pointer must be made from the text interface's part of
    // the object; a plain this would point to the other base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

long EditorAccessible::length() const {
    return send(view(), Sci::SCI_GETLENGTH);
}

// Clamps instead of failing: in a text of 10 characters, offset -3 gives position 0 and offset 50
// gives the end.
long EditorAccessible::positionAt(int offset) const {
    if (offset <= 0)
        return 0;
    const long end = length();
    const long position = view().positionOf(offset);
    // The control answers 0 for a character past the end.
    return position <= 0 || position > end ? end : position;
}

// A span is half open: the character at its end belongs to the next span. textBeforeOffset and
// textAfterOffset rely on this to step to the neighbouring span.
EditorAccessible::Span EditorAccessible::spanAt(long position,
                                                QAccessible::TextBoundaryType boundaryType) const {
    const CKeltoView& v = view();
    const long end = length();
    const auto at = static_cast<unsigned long>(position);
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        return position >= end ? Span{end, end}
                               : Span{position, send(v, Sci::SCI_POSITIONAFTER, at)};
    case QAccessible::WordBoundary: {
        if (position >= end)
            return {end, end};
        // A run of characters of one kind (a word, blanks, punctuation, line ends), as the
        // control's word moves see it.
        const long after = send(v, Sci::SCI_POSITIONAFTER, at);
        // The start is looked for backwards, from the character before the given position, so it
        // is asked from behind this one. In "ab  cd" at position 2, the first blank, asking from 3
        // gives 2, and the end is 4. Asking from 2 would give 0, the start of the word before.
        return {send(v, Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(after), 0),
                send(v, Sci::SCI_WORDENDPOSITION, at, 0)};
    }
    case QAccessible::NoBoundary:
        return {0, end};
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
        break;
    }
    // A source line, with its line break, is the sentence and the paragraph as well.
    const long line = send(v, Sci::SCI_LINEFROMPOSITION, at);
    const long lines = send(v, Sci::SCI_GETLINECOUNT);
    // The last line has no following line to end at, so it runs to the end of the text. With "ab",
    // a one-byte line break and "cd", the lines are 0 to 3 and 3 to 5.
    const long next = line + 1 < lines
                          ? send(v, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                          : end;
    return {send(v, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)), next};
}

void EditorAccessible::offsets(Span span, int* startOffset, int* endOffset) const {
    *startOffset = view().characterOf(span.from);
    *endOffset = view().characterOf(span.to);
}

QString EditorAccessible::answer(Span span, int* startOffset, int* endOffset) const {
    offsets(span, startOffset, endOffset);
    return view().textBetween(span.from, span.to);
}

void EditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = view().characterOf(send(view(), Sci::SCI_GETSELECTIONSTART));
    *endOffset = view().characterOf(send(view(), Sci::SCI_GETSELECTIONEND));
}

int EditorAccessible::selectionCount() const {
    return send(view(), Sci::SCI_GETSELECTIONSTART) == send(view(), Sci::SCI_GETSELECTIONEND) ? 0
                                                                                              : 1;
}

void EditorAccessible::addSelection(int startOffset, int endOffset) {
    // The view has one selection: a new one takes its place.
    setSelection(0, startOffset, endOffset);
}

void EditorAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        send(view(), Sci::SCI_SETEMPTYSELECTION,
             static_cast<unsigned long>(send(view(), Sci::SCI_GETCURRENTPOS)));
}

// The control takes the anchor first and the caret second, so the caret lands on endOffset even if
// that is the smaller. Through positionAt no negative value reaches the control, which would give
// it a meaning of its own.
void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        send(view(), Sci::SCI_SETSEL, static_cast<unsigned long>(positionAt(startOffset)),
             positionAt(endOffset));
}

int EditorAccessible::cursorPosition() const {
    return view().characterOf(send(view(), Sci::SCI_GETCURRENTPOS));
}

void EditorAccessible::setCursorPosition(int position) {
    send(view(), Sci::SCI_GOTOPOS, static_cast<unsigned long>(positionAt(position)));
}

QString EditorAccessible::text(int startOffset, int endOffset) const {
    const long from = positionAt(startOffset);
    // A negative end stands for the end of the text. An end at or before the start gives an empty
    // string.
    const long to = endOffset < 0 ? length() : positionAt(endOffset);
    return to > from ? view().textBetween(from, to) : QString();
}

QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    const long position = positionAt(offset);
    if (boundaryType == QAccessible::NoBoundary)
        return answer({0, position}, startOffset, endOffset);
    const Span at = spanAt(position, boundaryType);
    if (at.from == 0)
        return answer({0, 0}, startOffset, endOffset);
    const long before = send(view(), Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(at.from));
    return answer(spanAt(before, boundaryType), startOffset, endOffset);
}

QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    const long position = positionAt(offset);
    const long end = length();
    if (boundaryType == QAccessible::NoBoundary)
        return answer({position, end}, startOffset, endOffset);
    const Span at = spanAt(position, boundaryType);
    // After the last span the answer is empty, with both offsets at the end of the text.
    if (at.to >= end)
        return answer({end, end}, startOffset, endOffset);
    return answer(spanAt(at.to, boundaryType), startOffset, endOffset);
}

QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
    return answer(spanAt(positionAt(offset), boundaryType), startOffset, endOffset);
}

int EditorAccessible::characterCount() const {
    return view().characterOf(length());
}

QRect EditorAccessible::characterRect(int offset) const {
    const CKeltoView& v = view();
    const long position = positionAt(offset);
    const auto at = static_cast<unsigned long>(position);
    const int x = static_cast<int>(send(v, Sci::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(send(v, Sci::SCI_POINTYFROMPOSITION, 0, position));
    const long line = send(v, Sci::SCI_LINEFROMPOSITION, at);
    const int height =
        static_cast<int>(send(v, Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const long next = send(v, Sci::SCI_POSITIONAFTER, at);
    int width = 0;
    // The distance to the next character is a width only while both are on the same line.
    if (next > position &&
        send(v, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(next)) == line)
        width = static_cast<int>(send(v, Sci::SCI_POINTXFROMPOSITION, 0, next)) - x;
    if (width <= 0) {
        // A line end or the end of the text: as wide as a blank.
        width = static_cast<int>(v.SendScintilla(
            Sci::SCI_TEXTWIDTH, static_cast<unsigned long>(Sci::STYLE_DEFAULT), " "));
    }
    return QRect(v.viewport()->mapToGlobal(QPoint(x, y)), QSize(width, height));
}

int EditorAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view().viewport()->mapFromGlobal(point);
    // This message answers -1 when the point is not close to any character, instead of choosing
    // the nearest one.
    const long position = send(view(), Sci::SCI_POSITIONFROMPOINTCLOSE,
                               static_cast<unsigned long>(local.x()), local.y());
    return position < 0 ? -1 : view().characterOf(position);
}

// The control takes the less important end first: if the whole range does not fit, the start is
// the part kept in sight.
void EditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
    send(view(), Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(positionAt(endIndex)),
         positionAt(startIndex));
}

QString EditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // The text carries no attributes; the run without any is the offset's line, which spares
    // a reader asking character by character.
    offsets(spanAt(positionAt(offset), QAccessible::LineBoundary), startOffset, endOffset);
    return {};
}

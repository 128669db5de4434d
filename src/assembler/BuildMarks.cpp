#include "assembler/BuildMarks.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPalette>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <optional>

#include "assembler/MessageLocation.h"
#include "assembler/MessageReader.h"
#include "editor/Bookmarks.h"
#include "editor/CKeltoDoc.h"
#include "editor/CKeltoView.h"
#include "editor/DocumentManager.h"
#include "editor/KeywordTable.h"
#include "editor/SourceLocation.h"
#include "editor/SymbolWords.h"
#include "editor/ViewPalette.h"
#include "platform/ProfileKeys.h"
#include "symbols/SymbolIndex.h"
#include "symbols/SymbolSuggestions.h"

namespace {

// A style of its own for the text beneath a marked line, past the styles the view uses.
constexpr int kAnnotationStyle = 100;
// Marked windows report text changes before they are made, so that an edited line loses its
// mark. The notices after a change are not asked for: with them the control works out each
// change's offset from the start of the text, which costs a large file's every key dearly.
constexpr long kChangeNotices =
    QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

// Resolves links, so that a path from a message and a document's path compare equal when they mean
// one file. Qt gives an empty canonical path for a file that does not exist; the absolute path
// stands in then.
QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

// The file a message names, found as Go To finds it; empty when there is no such file.
QString resolvedFile(const QByteArray& named, const QString& assembledSource) {
    const QString name = QString::fromLocal8Bit(named).trimmed();
    if (name.isEmpty())
        return {};
    const QString path = MessageLocation::resolveFile(name, assembledSource);
    return QFileInfo(path).isFile() ? canonical(path) : QString();
}

// The control reads an annotation's bytes in the encoding of its document, so the text has to be
// converted to match.
QByteArray encodedFor(const CKeltoView& view, const QString& text) {
    return view.isUtf8() ? text.toUtf8() : text.toLatin1();
}

struct LineWord {
    qsizetype start = 0; // byte offset in the line
    QString text;
};

// The words of a source line outside its comment and its strings.
QList<LineWord> wordsOf(const QByteArray& line) {
    // For the line "mov ax, 'a b' ; x" this gives "mov" at 0 and "ax" at 4: the string is jumped
    // over and the semicolon ends the scan.
    QList<LineWord> words;
    for (qsizetype at = 0; at < line.size();) {
        const char c = line[at];
        if (c == ';')
            break;
        if (c == '\'' || c == '"') {
            // A quote that is never closed takes the rest of the line with it.
            const qsizetype close = line.indexOf(c, at + 1);
            at = close < 0 ? line.size() : close + 1;
            continue;
        }
        if (!SymbolWords::isWordCharacter(c)) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < line.size() && SymbolWords::isWordCharacter(line[end]))
            ++end;
        // Latin-1 gives one character for each byte, so the text's size is also the word's length
        // in bytes, which suggest() needs for its underline.
        words.append({at, QString::fromLatin1(line.mid(at, end - at))});
        at = end;
    }
    return words;
}

// The word of the line the assembler did not find: the one its message names in quotes, or
// else the first that is no keyword, no number and no defined name.
std::optional<LineWord> unknownWord(const QByteArray& line, const QString& message,
                                    const SymbolIndex& index) {
    const QList<LineWord> words = wordsOf(line);
    // KELTO quotes a name in apostrophes or double quotes, NASM from a backtick to an apostrophe.
    static const QRegularExpression quoted(QStringLiteral("[`']([^']+)'|\"([^\"]+)\""));
    // A message may quote several names; the first that also stands in the line wins. The word is
    // returned as the source spells it, not as the message does.
    for (auto match = quoted.globalMatch(message); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString named = found.captured(1).isEmpty() ? found.captured(2) : found.captured(1);
        for (const LineWord& word : words)
            if (word.text.compare(named, Qt::CaseInsensitive) == 0)
                return word;
    }
    // No quoted name was in the line, so the word is guessed. In "mov ax, conter", with mov and ax
    // in the keyword table and conter defined nowhere, the guess is conter.
    for (const LineWord& word : words) {
        // There is a first character: wordsOf() appends a word only from a word character on.
        const QChar first = word.text.front();
        const QByteArray upper = word.text.toUpper().toLatin1();
        if (!first.isDigit() &&
            KeywordTable::categoryOf(std::string_view(upper.constData(), upper.size())) < 0 &&
            index.definitions(word.text).isEmpty())
            return word;
    }
    return std::nullopt;
}

// "A", "A or B", "A, B or C".
QString alternatives(const QStringList& names) {
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           names.last();
}

} // namespace

// Keeps one BuildMarks for each DocumentManager. The constructor makes the new object a child of
// the manager, so the next call finds it and the manager deletes it.
BuildMarks& BuildMarks::of(DocumentManager& documents) {
    auto* marks = documents.findChild<BuildMarks*>(QString(), Qt::FindDirectChildrenOnly);
    return marks ? *marks : *new BuildMarks(documents);
}

BuildMarks::BuildMarks(DocumentManager& documents) : QObject(&documents), m_documents(documents) {
    // Lets a file opened after the run get its marks too.
    connect(&documents, &DocumentManager::documentsChanged, this, &BuildMarks::markOpenWindows);
}

void BuildMarks::place(const QByteArray& output, const QString& assembledSource,
                       int assemblerKind) {
    // Comes before the setting is looked at, so that old marks go even when new ones are not
    // wanted.
    clear();
    if (!ProfileKeys::buildmarks.isSet())
        return;
    const MessageReader& reader = MessageReader::forKind(assemblerKind);
    const BuildMessages messages = reader.read(output);
    // The mark the message read last went to, and where its continuation lines go.
    qsizetype current = -1;
    // An offset into the current mark's text, just behind the message and its continuations so
    // far. After a message of 20 characters the first continuation goes in at 20; if it has 9, the
    // next goes in at 30, past the line end and the 9.
    qsizetype continuationAt = 0;
    bool undefined = false;
    for (const QByteArray& line : messages.lines) {
        const QString message = QString::fromLocal8Bit(line);
        if (reader.continuesAbove(line)) {
            // A continuation belongs to the message above it, before its explanation.
            if (current >= 0) {
                m_marks[current].text.insert(continuationAt, '\n' + message);
                continuationAt += message.size() + 1;
                if (undefined)
                    m_marks[current].undefinedMessage += '\n' + message;
            }
            continue;
        }
        // Without this reset, the continuations of a message that gets no mark would be added to
        // the mark before it.
        current = -1;
        // Remembered for the continuation lines, which may carry the name the assembler did not
        // find.
        undefined = reader.reportsUndefinedSymbol(line);
        const std::optional<BuildMessages::Location> location = reader.place(line);
        const QString path = location && location->line > 0
                                 ? resolvedFile(location->file, assembledSource)
                                 : QString();
        // A message without a line number, or naming a file that is not found, gets no mark.
        if (path.isEmpty())
            continue;
        const QString text = reader.markText(line);
        for (qsizetype i = 0; i < m_marks.size() && current < 0; ++i)
            if (m_marks[i].path == path && m_marks[i].line == location->line)
                current = i;
        if (current >= 0) {
            // Messages on one line share its mark.
            m_marks[current].text += "\n\n";
            // The text already ends with the two separating line ends here. With 30 characters
            // before them and a message of 12, continuations go in at 30 + 2 + 12 = 44. This
            // counts on markText() beginning with the message itself.
            continuationAt = m_marks[current].text.size() + message.size();
            m_marks[current].text += text;
        } else {
            current = m_marks.size();
            continuationAt = message.size();
            m_marks.append({path, location->line, text, {}, {}, {}});
        }
        // Kept apart from the mark's text so that unknownWord() searches the messages alone,
        // without the explanation and without other messages on the same line.
        if (undefined)
            m_marks[current].undefinedMessage += '\n' + message;
    }
    markOpenWindows();
}

// Both lists go together, since the handles in m_marked hold indexes into m_marks. unmarkView()
// leaves its entry in the list, so the loop can call it while iterating.
void BuildMarks::clear() {
    for (Marked& marked : m_marked)
        if (marked.view)
            unmarkView(*marked.view);
    m_marked.clear();
    m_marks.clear();
}

bool BuildMarks::isEmpty() const {
    return std::none_of(m_marks.begin(), m_marks.end(),
                        [](const Mark& mark) { return mark.line > 0; });
}

void BuildMarks::markOpenWindows() {
    // Forgets views that are gone. Their marks stay in m_marks with the last line read, so a file
    // opened again is marked again.
    m_marked.erase(std::remove_if(m_marked.begin(), m_marked.end(),
                                  [](const Marked& marked) { return marked.view.isNull(); }),
                   m_marked.end());
    if (isEmpty())
        return;
    for (CKeltoDoc* document : m_documents.documents()) {
        CKeltoView* view = document->view();
        if (!view || document->GetPathName().isEmpty())
            continue;
        // A view already in the list must not be marked twice, or its lines would get second
        // markers.
        const bool known =
            std::any_of(m_marked.begin(), m_marked.end(),
                        [view](const Marked& marked) { return marked.view == view; });
        if (!known)
            markView(*view, canonical(document->GetPathName()));
    }
}

void BuildMarks::markView(CKeltoView& view, const QString& path) {
    Marked marked{&view, path, {}, false, {}, {}};
    const QPalette palette = QApplication::palette();
    for (int i = 0; i < m_marks.size(); ++i) {
        const Mark& mark = m_marks[i];
        // The open text may be shorter than the file that was assembled; a mark beyond its end is
        // passed over, as is a dropped one.
        if (mark.path != path || mark.line < 1 || mark.line > view.GetLineCount())
            continue;
        const auto line = static_cast<unsigned long>(mark.line - 1);
        // Line numbers change when text above is edited, but the handle keeps naming this marker,
        // so it is the handle that is stored. A negative one means the marker was not added.
        const int handle = static_cast<int>(
            view.SendScintilla(QsciScintillaBase::SCI_MARKERADD, line, static_cast<long>(kMarker)));
        if (handle < 0)
            continue;
        marked.handles.insert(handle, i);
        // suggest() does more than return the text: it also underlines the unknown word and stores
        // the names offered for it in the mark.
        view.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONSETTEXT, line,
                           encodedFor(view, suggest(view, m_marks[i])).constData());
        view.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONSETSTYLE, line,
                           static_cast<long>(kAnnotationStyle));
    }
    // Nothing in this view is marked, so it is left without connections and is looked at again
    // when the documents next change.
    if (marked.handles.isEmpty())
        return;

    // The text beneath the line takes the colours of a tooltip, which suit any palette.
    view.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, kAnnotationStyle,
                       ViewPalette::colorRef(palette.color(QPalette::ToolTipText)));
    view.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, kAnnotationStyle,
                       ViewPalette::colorRef(palette.color(QPalette::ToolTipBase)));
    view.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONSETVISIBLE,
                       static_cast<unsigned long>(QsciScintillaBase::ANNOTATION_BOXED));
    view.SendScintilla(QsciScintillaBase::SCI_MARKERDEFINE, kMarker,
                       static_cast<long>(QsciScintillaBase::SC_MARK_CIRCLE));
    view.SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, kMarker,
                       ViewPalette::colorRef(Qt::darkRed));
    view.SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, kMarker,
                       ViewPalette::colorRef(Qt::red));
    // The margin is shared with the bookmarks, so the marker's bit is added to the mask instead of
    // replacing it: a mask of 2 and a marker number of 3 would give 2 | 8 = 10.
    const long mask = view.SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN, kMargin);
    view.SendScintilla(QsciScintillaBase::SCI_SETMARGINMASKN, kMargin, mask | 1L << kMarker);
    Bookmarks::fitMargin(view);
    view.askForChangeNotices(kChangeNotices);
    CKeltoView* target = &view;
    marked.modified = connect(&view, &QsciScintillaBase::SCN_MODIFIED, this,
                              [this, target](int position, int type, const char* text, int length) {
                                  changing(target, position, type, text, length);
                              });
    marked.clicked = connect(&view, &QsciScintillaBase::SCN_INDICATORRELEASE, this,
                             [this, target](int position) { offerSuggestions(target, position); });
    // The entry is copied into the list, so its handles and connections must be complete by now.
    m_marked.append(marked);
}

// Takes everything off the view but keeps its entry, now without handles, in m_marked;
// markOpenWindows() therefore still counts the view as known.
void BuildMarks::unmarkView(CKeltoView& view) {
    const auto marked = std::find_if(m_marked.begin(), m_marked.end(),
                                     [&view](const Marked& entry) { return entry.view == &view; });
    if (marked == m_marked.end())
        return;
    disconnect(marked->modified);
    disconnect(marked->clicked);
    // The clearing call works on whichever indicator is current, so this one has to be chosen
    // first.
    view.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kSuggestionIndicator);
    view.SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL,
                       view.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    for (auto it = marked->handles.cbegin(); it != marked->handles.cend(); ++it) {
        // Asked before the marker is deleted, because afterwards its handle no longer leads to a
        // line and the annotation could not be found.
        const long line = view.SendScintilla(QsciScintillaBase::SCI_MARKERLINEFROMHANDLE,
                                             static_cast<unsigned long>(it.key()));
        view.SendScintilla(QsciScintillaBase::SCI_MARKERDELETEHANDLE,
                           static_cast<unsigned long>(it.key()));
        if (line >= 0)
            view.SendScintilla(QsciScintillaBase::SCI_ANNOTATIONSETTEXT,
                               static_cast<unsigned long>(line), static_cast<const char*>(nullptr));
    }
    marked->handles.clear();
    marked->moved = false;
    view.dropChangeNotices(kChangeNotices);
    // The margin stays while the bookmarks it shares still need it.
    Bookmarks::fitMargin(view);
}

void BuildMarks::changing(CKeltoView* view, int position, int type, const char* text, int length) {
    const bool inserting = type & QsciScintillaBase::SC_MOD_BEFOREINSERT;
    if (!inserting && !(type & QsciScintillaBase::SC_MOD_BEFOREDELETE))
        return;
    // The change before this one is complete now: the marks' lines are brought up to date
    // first, so that the lines below are compared with where the marks are.
    followLines();
    const auto marked = std::find_if(m_marked.begin(), m_marked.end(),
                                     [view](const Marked& entry) { return entry.view == view; });
    if (marked == m_marked.end())
        return;
    // An insertion edits the line it goes into, a deletion every line its text is on.
    auto lineOf = [view](long at) {
        return static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                    static_cast<unsigned long>(at)));
    };
    // The text is still unchanged, so these are the lines as they stand before the edit, counted
    // from 1 like the marks.
    const int first = lineOf(position) + 1;
    const int last = inserting || length == 0 ? first : lineOf(position + length - 1) + 1;
    for (auto it = marked->handles.begin(); it != marked->handles.end();) {
        Mark& mark = m_marks[it.value()];
        if (mark.line < first || mark.line > last) {
            ++it;
            continue;
        }
        view->SendScintilla(QsciScintillaBase::SCI_MARKERDELETEHANDLE,
                            static_cast<unsigned long>(it.key()));
        view->SendScintilla(QsciScintillaBase::SCI_ANNOTATIONSETTEXT,
                            static_cast<unsigned long>(mark.line - 1),
                            static_cast<const char*>(nullptr));
        // Clears the underline on this line alone, as those of other marks in the view must stay.
        // It needs mark.line, so it comes before the line is set to 0.
        if (!mark.suggestions.isEmpty()) {
            const long start = view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                   static_cast<unsigned long>(mark.line - 1));
            view->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kSuggestionIndicator);
            view->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE,
                                static_cast<unsigned long>(start),
                                view->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                                    static_cast<unsigned long>(mark.line - 1)) -
                                    start);
        }
        // The mark is not erased from m_marks, as that would shift the indexes held by the other
        // handles.
        mark.line = 0;
        it = marked->handles.erase(it);
    }
    // With its last mark gone the view needs no more notices, so typing in it no longer comes
    // through here.
    if (marked->handles.isEmpty()) {
        unmarkView(*view);
        return;
    }
    // Only a change that adds or removes line ends moves the marks below it. Their lines are
    // read once the change is made: when asked for, at the next change, or when the program
    // is next idle, whichever comes first.
    const bool movesLines =
        inserting ? !text || std::any_of(text, text + length,
                                         [](char c) { return c == '\r' || c == '\n'; })
                  : lineOf(position + length) + 1 != first;
    // An insertion reported without its text counts as moving lines too. The flag keeps a burst of
    // changes from queueing a call for each of them.
    if (movesLines && !marked->moved) {
        marked->moved = true;
        // Queued because the markers still stand on their old lines until the control has made the
        // change.
        QMetaObject::invokeMethod(this, &BuildMarks::followLines, Qt::QueuedConnection);
    }
}

// Costs next to nothing when no lines moved, so the methods that rely on mark.line can call it
// first every time.
void BuildMarks::followLines() {
    for (Marked& marked : m_marked) {
        if (!marked.view || !marked.moved)
            continue;
        marked.moved = false;
        for (auto it = marked.handles.cbegin(); it != marked.handles.cend(); ++it) {
            const long line = marked.view->SendScintilla(
                QsciScintillaBase::SCI_MARKERLINEFROMHANDLE, static_cast<unsigned long>(it.key()));
            // A handle that no longer leads to a line leaves the mark with the last line known.
            if (line >= 0)
                m_marks[it.value()].line = static_cast<int>(line) + 1;
        }
    }
}

QString BuildMarks::suggest(CKeltoView& view, Mark& mark) {
    // A mark may be shown again when its file is opened anew, by when the line or the index can
    // differ, so earlier suggestions are dropped first.
    mark.unknownWord.clear();
    mark.suggestions.clear();
    const SymbolIndex* index = m_documents.symbolIndex();
    // Without an undefined symbol or an index to search, the message is shown as it is. The
    // returns below likewise leave the mark without suggestions.
    if (mark.undefinedMessage.isEmpty() || !index)
        return mark.text;
    const auto line = static_cast<unsigned long>(mark.line - 1);
    const long lineStart = view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const QByteArray text = view.bytesBetween(
        lineStart, view.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
    const std::optional<LineWord> word = unknownWord(text, mark.undefinedMessage, *index);
    if (!word)
        return mark.text;
    const QStringList names = SymbolSuggestions::closest(word->text, index->names());
    if (names.isEmpty())
        return mark.text;
    mark.unknownWord = word->text;
    mark.suggestions = names;
    using Sci = QsciScintillaBase;
    view.SendScintilla(Sci::SCI_INDICSETSTYLE, kSuggestionIndicator,
                       static_cast<long>(Sci::INDIC_SQUIGGLE));
    view.SendScintilla(Sci::SCI_INDICSETFORE, kSuggestionIndicator, ViewPalette::colorRef(Qt::red));
    view.SendScintilla(Sci::SCI_SETINDICATORCURRENT, kSuggestionIndicator);
    // The value filled in must not be 0, since offerSuggestions() takes 0 to mean that no
    // underline is there.
    view.SendScintilla(Sci::SCI_SETINDICATORVALUE, 1L);
    // Positions count bytes from the start of the document: with the line at 200 and a word of 6
    // at offset 8, bytes 208 to 213 are underlined.
    view.SendScintilla(Sci::SCI_INDICATORFILLRANGE,
                       static_cast<unsigned long>(lineStart + word->start),
                       static_cast<long>(word->text.size()));
    return mark.text + QStringLiteral("\n\nDid you mean %1? Click the underlined %2 to replace it.")
                           .arg(alternatives(names), word->text);
}

void BuildMarks::offerSuggestions(CKeltoView* view, int position) {
    using Sci = QsciScintillaBase;
    const auto at = static_cast<unsigned long>(position);
    // The signal can come from other indicators as well, so a release outside this underline is
    // ignored.
    if (view->SendScintilla(Sci::SCI_INDICATORVALUEAT, kSuggestionIndicator,
                            static_cast<long>(position)) == 0)
        return;
    // Lines may have moved since the marks were last read, and the comparison below needs the
    // present ones.
    followLines();
    const int line = static_cast<int>(view->SendScintilla(Sci::SCI_LINEFROMPOSITION, at)) + 1;
    const auto marked = std::find_if(m_marked.begin(), m_marked.end(),
                                     [view](const Marked& entry) { return entry.view == view; });
    if (marked == m_marked.end())
        return;
    const Mark* mark = nullptr;
    for (int index : marked->handles)
        if (m_marks[index].line == line && !m_marks[index].suggestions.isEmpty())
            mark = &m_marks[index];
    if (!mark)
        return;
    const long start = view->SendScintilla(Sci::SCI_INDICATORSTART, kSuggestionIndicator,
                                           static_cast<long>(position));
    const long end = view->SendScintilla(Sci::SCI_INDICATOREND, kSuggestionIndicator,
                                         static_cast<long>(position));
    const QString word = mark->unknownWord;
    // The menu belongs to the view and deletes itself on closing. popup() returns at once, so the
    // action copies what it needs instead of pointing to the mark, which may be gone when a name
    // is chosen.
    auto* menu = new QMenu(view);
    menu->setObjectName("suggestions");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& name : mark->suggestions) {
        QAction* action = menu->addAction(name);
        connect(action, &QAction::triggered, view, [view, start, end, word, name] {
            // The word is replaced only while it is still there as it was offered.
            if (view->textBetween(start, end).compare(word, Qt::CaseInsensitive) != 0)
                return;
            // Replacing the word edits the marked line, so changing() then removes the mark along
            // with its message and underline.
            view->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start), end);
            // Groups the removal of the old word and the insertion of the new one, so that one
            // undo brings the word back.
            view->SendScintilla(Sci::SCI_BEGINUNDOACTION);
            view->ReplaceSel(name);
            view->SendScintilla(Sci::SCI_ENDUNDOACTION);
        });
    }
    // The top of the word plus the height of its line, so that the menu opens beneath the word and
    // leaves it visible.
    const QPoint below(
        static_cast<int>(view->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, start)),
        static_cast<int>(
            view->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, start) +
            view->SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line - 1))));
    menu->popup(view->viewport()->mapToGlobal(below));
}

QList<int> BuildMarks::markedLines(const QString& path) {
    followLines();
    const QString wanted = canonical(path);
    QList<int> lines;
    for (const Mark& mark : m_marks)
        if (mark.path == wanted && mark.line > 0)
            lines << mark.line;
    // m_marks follows the order of the messages, which need not be the order of the lines.
    std::sort(lines.begin(), lines.end());
    return lines;
}

void BuildMarks::goToNext(bool forward) {
    followLines();
    if (isEmpty())
        return;
    // Files rank by when the messages first name them. Dropped marks count here too, so a file
    // keeps its rank while its marks are edited away.
    QStringList files;
    for (const Mark& mark : m_marks)
        if (!files.contains(mark.path))
            files << mark.path;
    struct Place {
        int file;
        int line;
        bool operator<(const Place& other) const {
            return file != other.file ? file < other.file : line < other.line;
        }
    };
    // Not empty once filled, as isEmpty() was false above; the steps to the last place and the
    // read of the target depend on that.
    QList<Place> places;
    for (const Mark& mark : m_marks)
        if (mark.line > 0)
            places.append({static_cast<int>(files.indexOf(mark.path)), mark.line});
    std::sort(places.begin(), places.end());

    // Sorts before every place, so with no marked file active, forward goes to the first mark and
    // backward to the last.
    Place here{-1, 0};
    if (CKeltoDoc* document = m_documents.activeDocument()) {
        const int file = static_cast<int>(files.indexOf(canonical(document->GetPathName())));
        if (file >= 0 && document->view())
            here = {file, document->view()->LineFromChar(-1) + 1};
    }
    auto target = places.constBegin();
    if (forward) {
        target = std::upper_bound(places.constBegin(), places.constEnd(), here);
        if (target == places.constEnd())
            target = places.constBegin();
    } else {
        target = std::lower_bound(places.constBegin(), places.constEnd(), here);
        target = target == places.constBegin() ? places.constEnd() - 1 : target - 1;
    }
    const QString path = files[target->file];
    const int line = target->line;
    SourceLocation::open(m_documents, path, line, 0, std::numeric_limits<int>::max());
}

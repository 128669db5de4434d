/*
 * Searches the control's text line by line for a regular expression and replaces what it finds.
 * The matcher sees a copy of one line and gives offsets in it, which become the control's
 * positions once the line's start is added. replaceAll hands each match to a ReplaceAllEdit, which
 * gathers those of a line and writes them in one edit when flushed.
 */
#include "editor/RegexSearch.h"

#include <chrono>

#include "editor/CKeltoView.h"

namespace {

using Sci = QsciScintillaBase;

// A bound on a whole search, checked between lines and between the interpreter's starts. A
// search of a large text for a plain pattern takes a small part of it.
constexpr std::chrono::seconds kTimeLimit{10};

} // namespace

// The deadline runs from here, not from the first search, and later calls do not renew it.
RegexSearch::RegexSearch(CKeltoView& view, const QString& pattern, bool matchCase)
    : m_view(view), m_utf8(view.isUtf8()),
      m_matcher(pattern, matchCase, QDeadlineTimer(kTimeLimit)) {}

long RegexSearch::lineOf(long position) const {
    return m_view.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
}

RegexSearch::Hit RegexSearch::lineAt(long line) const {
    Hit hit;
    hit.lineStart =
        m_view.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end =
        m_view.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // A copy of just this line: the pointer to the control's buffer would move its gap.
    hit.line = QByteArray(static_cast<qsizetype>(end - hit.lineStart) + 1, '\0');
    // The control adds a NUL after the text it copies, hence the extra byte: a line from 100 to
    // 105 needs 6 bytes and is chopped to 5.
    m_view.SendScintilla(Sci::SCI_GETTEXTRANGE, hit.lineStart, end, hit.line.data());
    hit.line.chop(1);
    return hit;
}

std::optional<RegexSearch::Hit> RegexSearch::find(long from, long to) {
    const bool down = from <= to;
    const long last = lineOf(to);
    for (long line = lineOf(from); down ? line <= last : line >= last; line += down ? 1 : -1) {
        if (m_matcher.expired()) {
            m_stopped = true;
            return std::nullopt;
        }
        Hit hit = lineAt(line);
        const LineText text(hit.line, m_utf8);
        // Limits the search only on from's own line. With from at 120, a line starting at 100
        // gives 20. Going down, the next at 130 gives -10, raised to 0; going up, one at 60 gives
        // 60, past its end, so all its matches qualify.
        const qsizetype offset = std::max<long>(from - hit.lineStart, 0);
        LineMatcher::Outcome outcome = LineMatcher::Outcome::NotFound;
        if (down) {
            // A position between CR and LF lies past the line's end, such as offset 4 in a line of
            // 3 bytes; the line is then passed over.
            if (offset <= hit.line.size())
                outcome = m_matcher.first(text, offset, hit.match);
        } else {
            bool taken = false;
            // Matches come from left to right, so each one taken replaces the one before and the
            // last is the nearest to from.
            outcome = m_matcher.each(text, [&](const LineMatch& match) {
                if (match.end() > offset)
                    return false;
                hit.match = match;
                taken = true;
                return true;
            });
            // The line has a match, but its first already ends past from. Left as Found, this
            // would return a hit whose match was never set.
            if (outcome == LineMatcher::Outcome::Found && !taken)
                outcome = LineMatcher::Outcome::NotFound;
        }
        if (outcome == LineMatcher::Outcome::Found)
            return hit;
        if (outcome == LineMatcher::Outcome::Stopped) {
            m_stopped = true;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<RegexSearch::Hit> RegexSearch::at(long start) {
    Hit hit = lineAt(lineOf(start));
    const LineText text(hit.line, m_utf8);
    switch (m_matcher.at(text, start - hit.lineStart, hit.match)) {
    case LineMatcher::Outcome::Found:
        return hit;
    case LineMatcher::Outcome::Stopped:
        m_stopped = true;
        break;
    case LineMatcher::Outcome::NotFound:
        break;
    }
    return std::nullopt;
}

QByteArray RegexSearch::replacement(const Hit& hit, const QString& with) const {
    QByteArray bytes;
    Replacement(with, m_utf8).appendTo(bytes, hit.match, hit.line);
    return bytes;
}

int RegexSearch::replaceAll(const QString& with) {
    const Replacement replacement(with, m_utf8);
    ReplaceAllEdit edit(m_view);
    QByteArray bytes;
    for (long line = 0; line < m_view.SendScintilla(Sci::SCI_GETLINECOUNT); ++line) {
        if (m_matcher.expired()) {
            m_stopped = true;
            break;
        }
        const Hit hit = lineAt(line);
        const LineText text(hit.line, m_utf8);
        // All of a line's matches are found in the line as it was.
        const LineMatcher::Outcome outcome = m_matcher.each(text, [&](const LineMatch& match) {
            bytes.truncate(0);
            replacement.appendTo(bytes, match, hit.line);
            edit.replace(hit.lineStart + static_cast<long>(match.start()),
                         hit.lineStart + static_cast<long>(match.end()), bytes);
            return true;
        });
        if (outcome == LineMatcher::Outcome::Stopped) {
            m_stopped = true;
            break;
        }
        if (!edit.pending())
            continue;
        edit.flush();
        // The rest of the line had no match; a replacement may have broken it into lines.
        line = lineOf(edit.resume());
    }
    if (m_stopped) {
        // Half a Replace All is no result.
        edit.takeBack();
        return 0;
    }
    return edit.finish();
}

// Opens an undo group that no destructor closes, so finish or takeBack must follow.
ReplaceAllEdit::ReplaceAllEdit(CKeltoView& view) : m_view(view) {
    m_view.SendScintilla(Sci::SCI_BEGINUNDOACTION);
}

long ReplaceAllEdit::lineOf(long position) const {
    return m_view.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
}

void ReplaceAllEdit::replace(long start, long end, QByteArrayView with) {
    if (pending() && lineOf(start) != lineOf(m_resume)) {
        // The text between stays out of the edit: a few matches far apart would otherwise
        // copy all of it, and keep it twice in the undo record.
        const long shift = static_cast<long>(m_rewritten.size()) - (m_resume - m_start);
        // The shift is worked out before this flush, which clears m_rewritten and moves m_resume.
        // If [10, 13) becomes 5 bytes, the shift is 2 and a match at 40 is now at 42.
        flush();
        start += shift;
        end += shift;
    }
    if (!pending()) {
        m_start = start;
    } else if (start > m_resume) {
        const qsizetype kept = m_rewritten.size();
        m_rewritten.resize(kept + (start - m_resume) + 1);
        m_view.SendScintilla(Sci::SCI_GETTEXTRANGE, m_resume, start, m_rewritten.data() + kept);
        m_rewritten.chop(1);
    }
    m_rewritten.append(with);
    m_resume = end;
    ++m_count;
}

void ReplaceAllEdit::flush() {
    if (!pending())
        return;
    m_view.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(m_start), m_resume);
    m_view.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(m_rewritten.size()),
                         m_rewritten.constData());
    m_resume = m_start + static_cast<long>(m_rewritten.size());
    m_start = -1;
    m_rewritten.clear();
    m_edited = true;
}

int ReplaceAllEdit::finish() {
    flush();
    m_view.SendScintilla(Sci::SCI_ENDUNDOACTION);
    // Without a replacement m_resume is still 0, and the caret would jump to the top of the text.
    if (m_count > 0)
        m_view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(m_resume), m_resume);
    return m_count;
}

void ReplaceAllEdit::takeBack() {
    // The group is closed first so that one undo takes back all of it. If nothing was flushed it
    // is empty, and an undo would reach the edit before it.
    m_view.SendScintilla(Sci::SCI_ENDUNDOACTION);
    if (m_edited)
        m_view.SendScintilla(Sci::SCI_UNDO);
}

/*
 * Finds a search expression in single lines and builds the bytes that replace a match. LineText
 * turns bytes into UTF-16 for matching, and its offset table turns match positions back into byte
 * offsets, so callers deal in bytes alone. The public searches of LineMatcher go through search(),
 * which picks plain text, the compiled engine or the interpreted one. A Replacement is parsed once
 * and then filled in from a match's bounds, which must be used with the same line bytes that were
 * searched.
 */
#include "editor/LineMatcher.h"

#include <algorithm>

#include "editor/SearchPattern.h"
#include "platform/ControlEscape.h"

namespace {

// The length of the well-formed UTF-8 sequence at i and its code point; 0 when the byte
// begins none (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF, cut off).
int sequenceAt(QByteArrayView bytes, qsizetype i, char32_t& code) {
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int length = 0;
    char32_t least = 0;
    // C0 and C1 could only begin overlong forms, and F5 upward only codes beyond U+10FFFF, so
    // neither range is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() - i < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // The lead and continuation bits can be right and the code still wrong: E0 9F BF gives 0x7FF,
    // under the 0x800 a three-byte form must reach.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The index one character on, a surrogate pair being one character.
qsizetype nextIndex(const QString& text, qsizetype index) {
    ++index;
    if (index < text.size() && text.at(index).isLowSurrogate() &&
        text.at(index - 1).isHighSurrogate())
        ++index;
    return index;
}

char escaped(QChar c) {
    if (c == u'\\')
        return '\\';
    return c.unicode() < 0x80 ? controlEscape(static_cast<char>(c.unicode())) : 0;
}

} // namespace

LineText::LineText(QByteArrayView bytes, bool utf8) {
    // Here characters and bytes run in step, so m_bytes stays empty, which byteAt and indexAt read
    // as index equals offset.
    if (!utf8 || isAscii(bytes)) {
        m_text = QString::fromLatin1(bytes);
        return;
    }
    m_text.reserve(bytes.size());
    m_bytes.reserve(static_cast<std::size_t>(bytes.size()) + 1);
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = sequenceAt(bytes, i, code);
        // Only one byte is given up, and decoding resumes at the next: E2 82 41 becomes two U+FFFD
        // and an "A", with offsets 0, 1, 2 and the end 3.
        if (length == 0) {
            m_text += QChar(QChar::ReplacementCharacter);
            m_bytes.push_back(i);
            ++i;
            continue;
        }
        // Both halves of a surrogate pair get the same byte offset, which keeps m_bytes parallel
        // to m_text; the lower_bound in indexAt then lands on the high half.
        if (QChar::requiresSurrogates(code)) {
            m_text += QChar(QChar::highSurrogate(code));
            m_text += QChar(QChar::lowSurrogate(code));
            m_bytes.push_back(i);
        } else {
            m_text += QChar(static_cast<char16_t>(code));
        }
        m_bytes.push_back(i);
        i += length;
    }
    m_bytes.push_back(bytes.size());
}

qsizetype LineText::byteAt(qsizetype index) const {
    return m_bytes.empty() ? index : m_bytes[static_cast<std::size_t>(index)];
}

qsizetype LineText::indexAt(qsizetype byteOffset) const {
    if (m_bytes.empty())
        return std::clamp<qsizetype>(byteOffset, 0, m_text.size());
    // Past the end (a position in the line break) is the end.
    if (byteOffset >= m_bytes.back())
        return m_text.size();
    // An offset inside a character moves on to the next one: for C3 A9 78 the table is 0, 2, 3, so
    // offset 1 gives index 1, the character at byte 2.
    return std::lower_bound(m_bytes.begin(), m_bytes.end(), byteOffset) - m_bytes.begin();
}

// The deadline is fixed here and shared by all searches of this matcher, not renewed for each
// line.
LineMatcher::LineMatcher(const QString& pattern, bool matchCase, QDeadlineTimer deadline)
    : m_literal(SearchPattern::literalText(pattern, matchCase)),
      m_compiled(SearchPattern::compile(pattern, matchCase, SearchPattern::Engine::Compiled)),
      m_interpreted(SearchPattern::compile(pattern, matchCase, SearchPattern::Engine::Interpreted)),
      m_deadline(deadline) {}

LineMatcher::Outcome LineMatcher::searchText(const LineText& line, qsizetype index, bool anchored,
                                             LineMatch& found) const {
    const QStringView text(line.text());
    qsizetype start = -1;
    if (!anchored)
        start = text.indexOf(*m_literal, index);
    else if (text.sliced(index).startsWith(*m_literal))
        start = index;
    if (start < 0)
        return Outcome::NotFound;
    found.bounds.fill(-1);
    found.bounds[0] = line.byteAt(start);
    found.bounds[1] = line.byteAt(start + m_literal->size());
    return Outcome::Found;
}

LineMatcher::Outcome LineMatcher::search(const LineText& line, qsizetype index, bool anchored,
                                         LineMatch& found) const {
    if (m_literal)
        return searchText(line, index, anchored, found);
    const QString& text = line.text();
    // The decoded line is well-formed UTF-16 by construction; checking it again on every
    // call would make a line's matches cost its length each.
    QRegularExpression::MatchOptions options =
        QRegularExpression::DontCheckSubjectStringMatchOption;
    if (anchored)
        options |= QRegularExpression::AnchorAtOffsetMatchOption;
    QRegularExpressionMatch match =
        m_compiled.match(QStringView(text), index, QRegularExpression::NormalMatch, options);
    if (!match.isValid()) {
        // The compiled matcher gave up, on the cap on its work or on its fixed stack. The
        // interpreter keeps its stack on the heap; it is run from one start at a time so that
        // a pattern slow at every start is stopped by the deadline.
        for (qsizetype start = index;; start = nextIndex(text, start)) {
            if (m_deadline.hasExpired())
                return Outcome::Stopped;
            match = m_interpreted.match(QStringView(text), start, QRegularExpression::NormalMatch,
                                        options | QRegularExpression::AnchorAtOffsetMatchOption);
            if (!match.isValid())
                return Outcome::Stopped;
            // The end of the text is tried as a start too, since an empty match such as that of $
            // can begin there.
            if (match.hasMatch() || anchored || start >= text.size())
                break;
        }
    }
    if (!match.hasMatch())
        return Outcome::NotFound;
    found.bounds.fill(-1);
    // Groups after the last one captured keep their -1, and groups above 9 are dropped: with 12
    // captured, min(13, 10) leaves 0 to 9.
    const int groups = std::min(match.lastCapturedIndex() + 1, LineMatch::kGroups);
    for (int group = 0; group < groups; ++group) {
        const qsizetype start = match.capturedStart(group);
        if (start < 0)
            continue;
        found.bounds[2 * group] = line.byteAt(start);
        // \K in a look-ahead can put a match's end before its start; it is taken as empty.
        found.bounds[2 * group + 1] = line.byteAt(std::max(start, match.capturedEnd(group)));
    }
    return Outcome::Found;
}

LineMatcher::Outcome LineMatcher::first(const LineText& line, qsizetype from,
                                        LineMatch& found) const {
    return search(line, line.indexAt(from), false, found);
}

LineMatcher::Outcome LineMatcher::at(const LineText& line, qsizetype start,
                                     LineMatch& found) const {
    const qsizetype index = line.indexAt(start);
    // A start inside a multi-byte character or past the end was moved by indexAt, and no match can
    // begin at such an offset.
    if (line.byteAt(index) != start)
        return Outcome::NotFound;
    return search(line, index, true, found);
}

LineMatcher::Outcome LineMatcher::each(const LineText& line,
                                       const std::function<bool(const LineMatch&)>& take) const {
    const QString& text = line.text();
    Outcome outcome = Outcome::NotFound;
    qsizetype index = 0;
    for (;;) {
        LineMatch found;
        const Outcome next = search(line, index, false, found);
        // Stopped is returned even after matches were handed to take, so the caller can tell that
        // the line was not searched to its end.
        if (next != Outcome::Found)
            return next == Outcome::Stopped ? next : outcome;
        outcome = Outcome::Found;
        if (!take(found))
            return outcome;
        index = line.indexAt(found.end());
        // Searching on from the same place would find an empty match again for ever. With the
        // step, x* on "ab" matches at 0, 1 and 2 and then ends.
        if (found.end() == found.start()) {
            if (index >= text.size())
                return outcome;
            index = nextIndex(text, index);
        }
    }
}

Replacement::Replacement(const QString& with, bool utf8) {
    QString literal;
    const auto flush = [&] {
        m_text.append(utf8 ? literal.toUtf8() : literal.toLatin1());
        literal.clear();
    };
    for (qsizetype i = 0; i < with.size(); ++i) {
        const QChar c = with.at(i);
        const QChar next = i + 1 < with.size() ? with.at(i + 1) : QChar();
        const bool escape = c == u'\\' && !next.isNull();
        const char character = escape ? escaped(next) : 0;
        // Flushing first makes m_text.size() the group's offset in encoded bytes: "x\1y" gives the
        // text "xy" and group 1 at offset 1.
        if (escape && next >= u'0' && next <= u'9') {
            flush();
            m_groups.push_back({m_text.size(), next.unicode() - u'0'});
            ++i;
        } else if (character) {
            literal += QChar::fromLatin1(character);
            ++i;
        } else {
            literal += c;
        }
    }
    flush();
}

void Replacement::appendTo(QByteArray& out, const LineMatch& match, QByteArrayView line) const {
    qsizetype done = 0;
    for (const GroupAt& at : m_groups) {
        out.append(QByteArrayView(m_text).sliced(done, at.offset - done));
        done = at.offset;
        const qsizetype start = match.bounds[2 * at.group];
        const qsizetype end = match.bounds[2 * at.group + 1];
        // A group that is empty or took no part adds nothing. For "x\1y" with group 1 holding
        // "ab", the output is "x", "ab", then "y" from the last append.
        if (start >= 0 && end > start)
            out.append(line.sliced(start, end - start));
    }
    out.append(QByteArrayView(m_text).sliced(done));
}

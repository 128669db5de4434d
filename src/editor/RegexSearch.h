#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "editor/LineMatcher.h"

class CKeltoView;

// The replacements of a Replace All, made as one undo step. Those from a line's first match to
// its last go into the text as one edit: each edit costs an undo record and a notice to every
// listener of the view, which for a line of a million matches would freeze the window for
// many seconds. The matches are given left to right in the control's positions, none before
// the end of the one before; the text between two of them is kept as it is.
class ReplaceAllEdit {
public:
    explicit ReplaceAllEdit(CKeltoView& view);

    // A match on a later line than the end of the one before first has the replacements so
    // far put into the text; the positions given are then taken as they were before.
    void replace(long start, long end, QByteArrayView with);
    // Puts the replacements gathered so far into the text.
    void flush();
    bool pending() const { return m_start >= 0; }
    // Where the text after the last replacement begins, in the control's positions of now.
    long resume() const { return m_resume; }
    // One of these two ends the edit. finish puts the rest in, leaves the caret after the last
    // replacement and returns how many there were; takeBack leaves the text as it was.
    int finish();
    void takeBack();

private:
    long lineOf(long position) const;

    CKeltoView& m_view;
    // The stretch of the text not yet rewritten, [m_start, m_resume), and what it becomes.
    long m_start = -1;
    long m_resume = 0;
    QByteArray m_rewritten;
    int m_count = 0;
    bool m_edited = false;
};

// Find and Replace with a regular expression over a view's text. A match lies within one line
// and never takes in its line break, as the editing control's own searches had it. The text
// is read from the control a line at a time, from the caret's line outward, so that a search
// copies only the lines it looks at and never the whole of a large text; positions are the
// control's byte positions, in 8-bit and in UTF-8 text alike. A search that takes too long
// (PCRE2's cap on the work of a match, or ten seconds in all) is stopped and says so.
class RegexSearch {
public:
    // A match with the bytes of its line, for the groups of a replacement.
    struct Hit {
        long lineStart = 0;
        QByteArray line;
        LineMatch match;

        long start() const { return lineStart + static_cast<long>(match.start()); }
        long end() const { return lineStart + static_cast<long>(match.end()); }
    };

    // The pattern must be valid (SearchPattern::faultAt).
    RegexSearch(CKeltoView& view, const QString& pattern, bool matchCase);

    // With from <= to, the first match that begins at or after from, on the lines up to to's;
    // otherwise the last match that ends at or before from, on the lines back to to's (the
    // matches of each line counted from its start, as a search down finds them).
    std::optional<Hit> find(long from, long to);
    // The match a search from start finds, if it begins there.
    std::optional<Hit> at(long start);
    QByteArray replacement(const Hit& hit, const QString& with) const;
    // Replaces every match in the text as one undo step and returns how many there were,
    // leaving the caret after the last replacement. A search that is stopped leaves the text
    // as it was.
    int replaceAll(const QString& with);
    bool stopped() const { return m_stopped; }

private:
    Hit lineAt(long line) const;
    long lineOf(long position) const;

    CKeltoView& m_view;
    bool m_utf8;
    LineMatcher m_matcher;
    bool m_stopped = false;
};

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// One line of the text, without its line break, as a regular expression reads it: 8-bit text
// one character per byte (Latin-1), UTF-8 decoded with every byte of a broken sequence read
// as U+FFFD, so that each character maps back to the bytes it came from.
class LineText {
public:
    LineText(QByteArrayView bytes, bool utf8);

    const QString& text() const { return m_text; }
    // The offset of the byte where the character at index begins; the line's size in bytes
    // at the end.
    qsizetype byteAt(qsizetype index) const;
    // The index of the first character that begins at or after the byte offset.
    qsizetype indexAt(qsizetype byteOffset) const;

private:
    QString m_text;
    // The byte offset of each character and of the end; empty while they equal the index.
    std::vector<qsizetype> m_bytes;
};

// A match within a line, in byte offsets from the line's start: the whole match and groups 1
// to 9, -1 for a group that took no part in it.
struct LineMatch {
    static constexpr int kGroups = 10;
    std::array<qsizetype, 2 * kGroups> bounds{};

    qsizetype start() const { return bounds[0]; }
    qsizetype end() const { return bounds[1]; }
};

// Matches one compiled Find/Replace expression against lines. A match never takes more than
// a capped amount of backtracking: where the compiled matcher gives up (on that cap or on its
// fixed stack) the interpreter tries again one start at a time, watching the deadline, and
// when that gives up too the search is stopped.
class LineMatcher {
public:
    enum class Outcome { Found, NotFound, Stopped };

    // The pattern must be valid (SearchPattern::faultAt).
    LineMatcher(const QString& pattern, bool matchCase, QDeadlineTimer deadline);

    // The first match that begins at or after the byte offset from.
    Outcome first(const LineText& line, qsizetype from, LineMatch& found) const;
    // The matches from the line's start, left to right and never overlapping, each handed to
    // take until it returns false. After an empty match the next one is looked for from the
    // next character on.
    Outcome each(const LineText& line, const std::function<bool(const LineMatch&)>& take) const;
    // The match a search from the byte offset start finds there, if it begins there.
    Outcome at(const LineText& line, qsizetype start, LineMatch& found) const;
    bool expired() const { return m_deadline.hasExpired(); }

private:
    Outcome search(const LineText& line, qsizetype index, bool anchored, LineMatch& found) const;
    Outcome searchText(const LineText& line, qsizetype index, bool anchored,
                       LineMatch& found) const;

    // A pattern that is plain text is looked for as text: a regular expression's match costs
    // a set-up of its own, which on a line of a million matches is most of the time.
    std::optional<QString> m_literal;
    QRegularExpression m_compiled;
    QRegularExpression m_interpreted;
    QDeadlineTimer m_deadline;
};

// The replacement for the matches of a Replace: \0 to \9 stand for the match and its groups
// (copied as the bytes they are), \a \b \f \n \r \t \v and \\ for those characters; any other
// backslash stays as it is. The rest goes in as the text's encoding holds it (8-bit text takes
// "?" for what it cannot hold). It is read once, so that filling it in for a match costs no
// more than copying its bytes.
class Replacement {
public:
    Replacement(const QString& with, bool utf8);

    // Appends the replacement for a match of the line's bytes.
    void appendTo(QByteArray& out, const LineMatch& match, QByteArrayView line) const;

private:
    struct GroupAt {
        qsizetype offset;
        int group;
    };

    // The text of the replacement without its groups, and where each group goes into it.
    QByteArray m_text;
    std::vector<GroupAt> m_groups;
};

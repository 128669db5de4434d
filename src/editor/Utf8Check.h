#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Whether bytes handed in one block after another are well-formed UTF-8 as a whole: no stray
// or missing continuation bytes, no overlong forms, no surrogates and nothing above U+10FFFF.
// A character may be split between two blocks.
class Utf8Check {
public:
    void add(QByteArrayView block);
    // Whether everything added so far is UTF-8 and ends with a whole character.
    bool valid() const { return m_valid && m_pending.isEmpty(); }

    static bool isValid(QByteArrayView bytes);

private:
    // Checks whole characters from the start; returns how many bytes they took, or -1 when the
    // bytes cannot be UTF-8. A character cut off at the end is left unchecked.
    static qsizetype wholeCharacters(QByteArrayView bytes);

    bool m_valid = true;
    // The start of a character whose other bytes come with the next block.
    QByteArray m_pending;
};

/*
 * Checks UTF-8 that arrives in blocks of any size. A block is scanned by wholeCharacters(), and
 * the bytes of a character cut off at its end wait in m_pending to be joined to the next block.
 * Once m_valid is false, later blocks are ignored.
 */
#include "editor/Utf8Check.h"

#include <algorithm>

qsizetype Utf8Check::wholeCharacters(QByteArrayView bytes) {
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* p = start;
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        // Some leads narrow the range of the second byte: E0 80 and F0 80 would begin overlong
        // forms, ED A0 a surrogate, and F4 90 a value above U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else
            return -1;
        // What the block holds of the character must fit; the rest is checked with the next.
        const qsizetype present = std::min<qsizetype>(length, end - p);
        if (present > 1 && (p[1] < low || p[1] > high))
            return -1;
        for (qsizetype i = 2; i < present; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return -1;
        if (present < length)
            break;
        p += length;
    }
    return p - start;
}

void Utf8Check::add(QByteArrayView block) {
    if (!m_valid || block.isEmpty())
        return;
    if (!m_pending.isEmpty()) {
        // The split character: its start and at most three more bytes finish it.
        const QByteArray joined =
            m_pending + block.first(std::min<qsizetype>(3, block.size())).toByteArray();
        const qsizetype whole = wholeCharacters(joined);
        if (whole < 0) {
            m_valid = false;
            return;
        }
        // No character is longer than four bytes, so falling short here means that joined already
        // holds the entire block.
        if (whole < m_pending.size()) {
            // Still not whole: the block was shorter than the rest of the character.
            m_pending = joined;
            return;
        }
        // whole also counts the bytes held back: with E2 pending and 82 AC 41 arriving it is 4, so
        // 3 bytes leave the block and nothing remains to scan.
        block = block.sliced(whole - m_pending.size());
        m_pending.clear();
    }
    const qsizetype whole = wholeCharacters(block);
    if (whole < 0) {
        m_valid = false;
        return;
    }
    m_pending = block.sliced(whole).toByteArray();
}

bool Utf8Check::isValid(QByteArrayView bytes) {
    Utf8Check check;
    check.add(bytes);
    return check.valid();
}

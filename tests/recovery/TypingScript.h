#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <algorithm>

#include "recovery/RecoveryState.h"

// A text of size bytes, in lines as a source file has them.
inline QByteArray sourceText(qint64 size) {
    const QByteArray line = "\tmov ax, 1234h\t; a line of the text\r\n";
    QByteArray text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    text.truncate(size);
    return text;
}

// Someone typing into a document: mostly keys at the caret, some erasing, moves of the caret,
// pastes of any bytes and replaced selections, the same for the same seed in every process.
class TypingScript {
public:
    TypingScript(quint32 seed, qint64 caret) : m_random(seed), m_caret(caret) {}

    // The next change, made to text.
    RecoveryChange next(QByteArray& text) {
        const qint64 size = text.size();
        m_caret = std::clamp<qint64>(m_caret, 0, size);
        RecoveryChange change{m_caret, 0, {}, m_caret};
        const int roll = m_random.bounded(100);
        if (roll < 70) {
            change.inserted = roll < 5 ? QByteArray("\r\n") : QByteArray(1, char('a' + roll % 26));
        } else if (roll < 85) {
            if (m_caret > 0) {
                change.position = m_caret - 1;
                change.removed = 1;
            }
        } else if (roll < 92) {
            change.caret = std::clamp<qint64>(m_caret + m_random.bounded(-40, 41), 0, size);
        } else if (roll < 97) {
            change.inserted = bytes(1 + m_random.bounded(300));
        } else {
            change.position = std::max<qint64>(0, m_caret - m_random.bounded(200));
            change.removed = std::min<qint64>(size - change.position, m_random.bounded(500));
            change.inserted = bytes(m_random.bounded(40));
        }
        text.replace(change.position, change.removed, change.inserted);
        if (change.removed > 0 || !change.inserted.isEmpty())
            change.caret = change.position + change.inserted.size();
        m_caret = change.caret;
        return change;
    }

private:
    QByteArray bytes(int count) {
        QByteArray result(count, Qt::Uninitialized);
        for (char& byte : result)
            byte = char(m_random.bounded(256));
        return result;
    }

    QRandomGenerator m_random;
    qint64 m_caret;
};

#pragma once

#include <QObject>

// Keeps key chords held with Ctrl or Alt from typing their character into the text: such a
// chord is a command or nothing. The control still sees the key, so its own command keys
// (word moves, deletions) keep working; only the character is dropped.
class ChordTextFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

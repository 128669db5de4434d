#pragma once

#include <QObject>
#include <QTimer>

class QLabel;

// The status bar panes that show whether Caps Lock and Num Lock are on. The state belongs to
// the keyboard, which other programs share, so it is read again after every key event and
// whenever a window of the program becomes active; where the system does not tell it, the
// panes stay empty.
class LockKeyPanes : public QObject {
    Q_OBJECT
public:
    LockKeyPanes(QLabel& capsLock, QLabel& numLock, QObject* parent = nullptr);

    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel& m_capsLock;
    QLabel& m_numLock;
    // Reads the state once the events at hand, and the repaint they cause, are done.
    QTimer m_afterKeys;
};

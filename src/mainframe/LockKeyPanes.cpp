#include "mainframe/LockKeyPanes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include "platform/Platform.h"

LockKeyPanes::LockKeyPanes(QLabel& capsLock, QLabel& numLock, QObject* parent)
    : QObject(parent), m_capsLock(capsLock), m_numLock(numLock) {
    // Reading the state asks the window system and waits for its answer: on a key it would
    // hold back the key's own work and repaint. A zero timer comes after the events already
    // queued, and one reading serves the press and release of a key alike.
    m_afterKeys.setSingleShot(true);
    m_afterKeys.setInterval(0);
    connect(&m_afterKeys, &QTimer::timeout, this, &LockKeyPanes::refresh);
    QCoreApplication::instance()->installEventFilter(this);
    refresh();
}

void LockKeyPanes::refresh() {
    const Platform::LockKeys keys = Platform::lockKeys();
    m_capsLock.setText(keys.capsLock ? "CAP" : QString());
    m_numLock.setText(keys.numLock ? "NUM" : QString());
}

bool LockKeyPanes::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key event reaches the window first and is then passed on to its widgets.
        if (watched->isWindowType())
            m_afterKeys.start();
        break;
    case QEvent::WindowActivate:
        // Sent to a window and again to each of its widgets.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
            refresh();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

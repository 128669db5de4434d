#include "editor/ChordTextFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/Platform.h"

bool ChordTextFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    constexpr Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
    if (!(key->modifiers() & chord) || key->text().isEmpty() ||
        Platform::isTypingChord(key->modifiers()))
        return QObject::eventFilter(watched, event);
    // The same key without its text: the control acts on it as a command key or not at all.
    QKeyEvent withoutText(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                          key->nativeVirtualKey(), key->nativeModifiers(), QString(),
                          key->isAutoRepeat(), static_cast<quint16>(key->count()), key->device());
    QCoreApplication::sendEvent(watched, &withoutText);
    key->setAccepted(withoutText.isAccepted());
    return true;
}

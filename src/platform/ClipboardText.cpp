#include "platform/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <optional>

namespace ClipboardText {

bool available() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Kept per clipboard object: a test program makes a new application, and clipboard, for
    // each case.
    static QClipboard* watched = nullptr;
    static std::optional<bool> known;
    if (clipboard != watched) {
        watched = clipboard;
        known.reset();
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { known.reset(); });
        QObject::connect(clipboard, &QObject::destroyed, [] {
            watched = nullptr;
            known.reset();
        });
    }
    if (!known) {
        const QMimeData* data = clipboard->mimeData();
        known = data && data->hasText();
    }
    return *known;
}

} // namespace ClipboardText

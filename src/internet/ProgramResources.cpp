#include "internet/ProgramResources.h"

#include <QApplication>
#include <QStyle>

// The resources are linked from a static library, so they are registered by hand; the macro
// must be used outside any namespace.
static void registerProgramResources() {
    Q_INIT_RESOURCE(resources);
}

void ProgramResources::ensureLoaded() {
    static const bool loaded = (registerProgramResources(), true);
    (void)loaded;
}

QIcon ProgramResources::applicationIcon() {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        return icon;
    return QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
}

#include "app/SharedStandardIcons.h"

#include <QApplication>
#include <QStyleFactory>

SharedStandardIcons::SharedStandardIcons(QStyle* base) : QProxyStyle(base) {}

void SharedStandardIcons::install() {
    const QString name = QApplication::style()->name();
    if (name.isEmpty())
        return;
    if (QStyle* base = QStyleFactory::create(name))
        QApplication::setStyle(new SharedStandardIcons(base));
}

QIcon SharedStandardIcons::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                        const QWidget* widget) const {
    // Only the title bar's icons, asked for without options: the styles draw them the same for
    // every window, where another icon may follow the widget it is for.
    if (option || icon > SP_TitleBarContextHelpButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    const int key = icon * 2 + (QGuiApplication::isRightToLeft() ? 1 : 0);
    auto kept = m_icons.constFind(key);
    if (kept == m_icons.constEnd())
        kept = m_icons.insert(key, QProxyStyle::standardIcon(icon, option, widget));
    return *kept;
}

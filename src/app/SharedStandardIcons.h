#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application's style, with the title-bar icons it makes kept and handed out again. Qt's
// styles make such an icon anew on each request, reading its images from the resources, and
// every document window asks for five of them for its window menu as it is made: a fifth of
// what opening a small file in a window cost.
class SharedStandardIcons : public QProxyStyle {
    Q_OBJECT
public:
    // Puts the application's style, made again by its name, under this one. A style the
    // style factory cannot make by its name is left as it is.
    static void install();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    explicit SharedStandardIcons(QStyle* base);

    // By icon and layout direction.
    mutable QHash<int, QIcon> m_icons;
};

#pragma once

#include <QIcon>

// The picture of a command's toolbar button and menu item: the desktop theme's icon where the
// theme has one of that name, otherwise the program's own drawing, so that every button has a
// sharp picture on any desktop and at any scale factor. Commands without a picture get a null
// icon.
QIcon commandIcon(int id);

#pragma once

#include <QIcon>

// The picture of a toolbar button: the desktop theme's icon where one fits, otherwise a small
// drawn glyph, so that every button has a picture on any desktop.
QIcon commandIcon(int id);

#pragma once

class QLineEdit;
class QWidget;

// Keeps top-level windows on their screen: the main window when it is created and every
// dialog before it shows, whatever the screen's size and scale.
namespace ScreenFit {
// Cuts the window's size to the available area of the screen it opens on (less the frame
// the window manager adds) and, where the window has a place of its own already, moves it
// in from the edges it would cross. A window whose layout asks for more than the area is
// allowed to be smaller than that. A window not placed yet keeps the toolkit's placement,
// which keeps it inside once it fits.
void fitOnScreen(QWidget& window);

// Widens a read-only box to show the whole of its text, as far as its window can grow on the
// screen; a text longer still is cut in the middle, and the box's tool tip shows it whole.
void showWholeText(QLineEdit& box);
} // namespace ScreenFit

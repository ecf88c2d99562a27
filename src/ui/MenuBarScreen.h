#pragma once

#include <functional>

class QPoint;
class QRect;
class QScreen;
class QSize;
class QDialog;
class QWidget;

namespace fw {

// The desktop's primary screen, which holds its top bar or main panel (GNOME's primary monitor, the RandR
// primary output), wherever it lies in the layout: not necessarily at its top-left corner. Where the desktop
// names none, the first screen; none without screens.
QScreen* menuBarScreen();
// Moves the window, keeping its size, so that its centre lies on the centre of that screen's usable area,
// as far as its title bar stays on it (see centredPlace). Nothing without a screen. A window the window
// manager has not framed yet is centred again, frame and all, once it has.
void centerOnMenuBarScreen(QWidget& window);
// Shows the window in front and active, centred as above when it was not showing: a window already up stays
// where the person put it.
void presentOnMenuBarScreen(QWidget& window);
// Moves the window, keeping its size, so that it stands over the middle of `over`, as far as the usable
// area of the screen `over` is on lets it: a question about a window shows over that window. Centred again
// once framed, as above.
void centerOver(QWidget& window, const QWidget& over);
// Opens a window-modal dialog over its window, centred on it frame and all (see centerOver). Qt would centre
// it by its own size before the window manager frames it, and it would stand half a title bar high. On a
// screen too short for it with its frame (1024×600), it first gives up height, as far as its contents let
// it (see fittedHeight), so that its buttons at the bottom stay on the screen.
void openCentredOver(QDialog& dialog, const QWidget& over);
// The height a window of that height takes on a screen whose usable area is usableHeight high, under a frame
// frameHeight high: its own where it fits, else the room left, but never less than leastHeight, what its
// contents need.
int fittedHeight(int height, int leastHeight, int usableHeight, int frameHeight);
// A window first shown is placed by its own size: how much the window manager's frame adds is known only
// once it has framed the window, and a window centred so hangs off-centre by half its title bar. For a
// window not framed yet, calls place as soon as it is (before its first paint), to place it again by its
// frame; nothing for a window already framed.
void placeAgainWhenFramed(QWidget& window, std::function<void()> place);
// Where to move a window of this size so that it stands centred on `over` and inside `usable`, `above`
// being what its frame adds above and left of that point (none when `size` is the frame's own). Where it
// cannot be both, its frame stays inside the area, and a window taller or wider than a small screen keeps
// its title bar, and with it the desktop's way to move it, on the screen, and gives up its bottom instead.
QPoint centredPlace(const QRect& usable, const QRect& over, const QSize& size, const QPoint& above);
} // namespace fw

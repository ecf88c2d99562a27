#pragma once

class QScreen;
class QWidget;

namespace fw {

// The screen that holds the desktop's origin (where a panel or menu bar starts); else the primary screen;
// else the first one; none without screens.
QScreen* menuBarScreen();
// Moves the window, keeping its size, so that its centre lies on the centre of that screen's usable area.
// Nothing without a screen.
void centerOnMenuBarScreen(QWidget& window);

} // namespace fw

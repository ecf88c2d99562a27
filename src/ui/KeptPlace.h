#pragma once

class QWidget;

namespace fw {

// Makes a window shown again stand where it stood when it was hidden. GNOME Shell lets go of a hidden X11
// window with its client where its frame began, and Qt takes that as the window's place: shown again, it
// came back a title bar higher (under the top bar, as high as GNOME lets it). The place the window had
// while it showed, moves by the person included, is given back as it shows again, unless the program placed
// it anew while it was hidden. Once per window; later
// calls do nothing. Main thread.
void keepPlaceWhenShownAgain(QWidget& window);

} // namespace fw

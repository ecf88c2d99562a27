#pragma once

#include "platform/linux/keys/KeyboardLayoutSource.h"
#include "platform/linux/uinput/LayoutKeys.h"
#include "platform/linux/x11/X11KeyMap.h"

#include <cstdint>
#include <optional>

namespace fw {

// The program's key code of a key pressed in one of its own windows, from the scan code Qt's press carries:
// the X key code, which on Wayland too is the evdev code plus 8. On X11 through the server's map; on
// Wayland, where no X server maps the keys of the program's windows, through the desktop's layout as the
// evdev input tap reads it. Either way a key recorded in the editor is the key its binding then matches.
// One thread at a time.
class OwnWindowKeys {
public:
    // waylandLayout: the desktop's layout on a Wayland session; none on X11.
    OwnWindowKeys(EventLog& log, X11Display display, std::optional<KeyboardLayoutSource> waylandLayout);

    std::optional<std::int64_t> keyCodeOf(std::uint32_t scanCode);

private:
    X11KeyMap x11_;
    std::optional<LayoutKeys> layout_;
};

} // namespace fw

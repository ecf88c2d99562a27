/*
 * Maps a scan code from the program's own windows to a key code, through the X server's map or,
 * when a Wayland layout is given, through that layout.
 */
#include "platform/linux/OwnWindowKeys.h"

#include "platform/linux/keys/XkbKeymap.h"

#include <limits>

namespace fw {

OwnWindowKeys::OwnWindowKeys(EventLog& log, X11Display display,
                             std::optional<KeyboardLayoutSource> waylandLayout)
    : x11_(log, std::move(display)) {
    if (waylandLayout) {
        layout_.emplace(std::move(*waylandLayout));
    }
}

std::optional<std::int64_t> OwnWindowKeys::keyCodeOf(std::uint32_t scanCode) {
    if (!layout_) {
        return x11_.keyCodeOf(scanCode);
    }
    // Scan codes at or below evdevOffset, or whose evdev code would not fit 16 bits, name no key.
    if (scanCode <= evdevOffset || scanCode - evdevOffset > std::numeric_limits<std::uint16_t>::max()) {
        return std::nullopt;
    }
    return layout_->keyCodeOf(static_cast<std::uint16_t>(scanCode - evdevOffset));
}

} // namespace fw

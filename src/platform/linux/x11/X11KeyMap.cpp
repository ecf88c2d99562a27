#include "platform/linux/x11/X11KeyMap.h"

#include <utility>

namespace fw {

X11KeyMap::X11KeyMap(EventLog& log, X11Display display)
    : session_(log, "Reading keys", std::move(display)) {}

std::optional<std::int64_t> X11KeyMap::keyCodeOf(std::uint32_t keycode) {
    XcbConnection* x = session_.connection();
    if (!x || keycode > 0xFF) {
        return std::nullopt;
    }
    const std::lock_guard guard(lock_);
    X11Keyboard::keepCurrent(x->get(), keyboard_);
    return keyboard_->keyCodeAt(static_cast<xcb_keycode_t>(keycode));
}

} // namespace fw

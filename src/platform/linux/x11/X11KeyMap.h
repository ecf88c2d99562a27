#pragma once

#include "platform/linux/x11/X11Keyboard.h"
#include "platform/linux/x11/X11Session.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace fw {

// The program's key code of a key pressed in one of its own windows, from the X key code the press carries,
// through the server's current keyboard map: the same answer the input tap gives for the same press, so a
// key recorded in the editor is the key its binding then matches. Any thread.
class X11KeyMap {
public:
    X11KeyMap(EventLog& log, X11Display display);

    std::optional<std::int64_t> keyCodeOf(std::uint32_t keycode);

private:
    X11Session session_;
    std::mutex lock_; // guards the connection's use and keyboard_
    std::optional<X11Keyboard> keyboard_;
};

} // namespace fw

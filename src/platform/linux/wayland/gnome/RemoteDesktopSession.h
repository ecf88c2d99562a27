#pragma once

#include <cstdint>

namespace fw {

// One started session of a desktop's remote-desktop input: its own virtual keyboard and pointer inside the
// compositor, which the program's input taps never read. Keys and buttons are evdev codes. One thread at a
// time.
class RemoteDesktopSession {
public:
    virtual ~RemoteDesktopSession() = default;
    // False when the compositor refused it or the session is gone.
    virtual bool key(std::uint16_t code, bool down) = 0;
    virtual bool button(std::uint16_t code, bool down) = 0;
};

} // namespace fw

#pragma once

#include "platform/linux/x11/XcbConnection.h"

#include <chrono>
#include <optional>
#include <string>
#include <xcb/xcb.h>

namespace fw {

// Tells whether a client holds the whole keyboard with a grab: a menu, a window switcher while it cycles, a
// screen lock, or a chord's grab while the chord is down. Keys pressed meanwhile go to that client, not to
// the focused window. The server has no request that answers this; a grab of the keyboard stamped with a time
// still ahead of the server's is refused as AlreadyGrabbed where a client holds the keyboard, and as
// InvalidTime otherwise, so asking never takes the keyboard, which would tell the focused window that it
// lost it and got it back. The server's time is read once and counted on from there with a clock that runs
// as the server's does.
class KeyboardGrabProbe {
public:
    // Reads the server's time on a connection of its own, whose events nothing else waits for; none where
    // the server cannot be reached.
    static std::optional<KeyboardGrabProbe> start(const std::string& display);

    // Whether a client other than x's holds the keyboard now. One round trip.
    bool held(const XcbConnection& x) const;

private:
    using Clock = std::chrono::steady_clock;

    KeyboardGrabProbe(xcb_timestamp_t serverTime, Clock::time_point readAt)
        : serverTime_(serverTime)
        , readAt_(readAt) {}

    xcb_timestamp_t serverTime_;
    Clock::time_point readAt_;
};

} // namespace fw

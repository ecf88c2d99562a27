#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <xcb/xcb.h>

namespace fw {

// The changes of the root window's _NET_ACTIVE_WINDOW that the input taps have read. The server sends a
// change to every client that watches it before any key or click it takes afterwards, so a tap has read
// every change made before the key it hands on: an active window read after the last change the taps had
// read when an action asks is the one the key was meant for, as a round trip at that moment would tell.
// A change is known by the server time of its PropertyNotify and its place among those of the same
// millisecond. Any thread.
class ActiveWindowChanges {
public:
    struct Stamp {
        std::uint32_t time = 0;
        std::uint32_t count = 0; // the changes at that time up to this one
        bool operator==(const Stamp&) const = default;
    };

    // The stamp of a change at time, after the one stamped last.
    static Stamp after(Stamp last, xcb_timestamp_t time);
    // Whether what was read after the change stamped read (none: before any) reflects the change stamped
    // seen too (none: there was none). The server's clock wraps after 49 days: the nearer way round counts.
    static bool covers(std::optional<Stamp> read, std::optional<Stamp> seen);

    // A tap that starts reading the changes, before its first key, known by the number answered; and stops.
    int tapStarted();
    void tapStopped(int tap);
    // That tap read a change.
    void seen(int tap, xcb_timestamp_t time);
    // Whether a tap reads the changes: without one, no key can be ordered against them.
    bool followed() const;
    // The last change any tap read, if any did. Each tap counts the changes of one millisecond in its own
    // stream.
    std::optional<Stamp> latest() const;

private:
    mutable std::mutex lock_; // guards taps_ and next_
    std::map<int, std::optional<Stamp>> taps_;
    int next_ = 0;
};

} // namespace fw

#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>

namespace fw {

// The keys held down on the input devices as a tap read them, by device: what a poster cannot let go of
// because the desktop hears those devices themselves. Any thread.
class HeldKeys {
public:
    using DeviceID = std::uint64_t;

    void note(DeviceID device, std::uint16_t code, bool down);
    // The device went, or its keys now reach the desktop another way.
    void forget(DeviceID device);
    // Every key held on any device, as evdev codes.
    std::set<std::uint16_t> all() const;

private:
    mutable std::mutex lock_; // guards held_
    std::map<DeviceID, std::set<std::uint16_t>> held_;
};

} // namespace fw

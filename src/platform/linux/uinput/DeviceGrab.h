#pragma once

#include "platform/linux/uinput/InputRelay.h"

#include <set>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// The exclusive grab of one keyboard or mouse node the input tap reads, through which the program takes
// presses away from the desktop; the relay gives the desktop the rest. The grab is taken only while no key
// or button of the device is down: the desktop has seen a key pressed before and would never hear of its
// release. A touch surface is never taken: its gestures are read from the same node. Letting go hands what
// the device held on the relay back up. The node's descriptor stays the caller's; it must outlive this.
// One thread at a time, the one that reads the node.
class DeviceGrab {
public:
    DeviceGrab(int fd, InputRelay::DeviceID device, InputRelay& relay);
    ~DeviceGrab();
    DeviceGrab(const DeviceGrab&) = delete;
    DeviceGrab& operator=(const DeviceGrab&) = delete;

    // Takes the grab when wanted and possible now, lets go of it when not wanted. Asked again after every
    // report while a wanted grab waits for the keys to come up. Fails with the reason the kernel gave when it
    // refused the grab (another program holds the device, the node is not an input device).
    tl::expected<void, std::string> follow(bool wanted);
    bool held() const { return held_; }
    // The keys and buttons of the device that are down now; all of them when its state cannot be read.
    std::set<std::uint16_t> keysDown() const;

private:
    void letGo();

    int fd_;
    InputRelay::DeviceID device_;
    InputRelay& relay_;
    bool touchSurface_ = false;
    bool held_ = false;
};

} // namespace fw

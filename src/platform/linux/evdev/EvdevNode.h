#pragma once

#include "base/FileDescriptor.h"
#include "platform/linux/evdev/InputRecords.h"
#include "platform/linux/evdev/TouchSurface.h"

#include <functional>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// The surface of a multitouch device as libevdev describes it; none when it reports no contact positions.
std::optional<TouchSurface> touchSurface(const libevdev* device);

// One open multitouch event node, read without grabbing it, so the pointer and the desktop's own gestures
// keep working. An evdev device is read through libevdev, which also restores the state after the kernel
// dropped events. Anything else that opens, such as a pipe carrying recorded input_event records, is read
// as plain records on the surface the caller gives. One thread at a time.
class EvdevNode {
public:
    // Opens the node read-only and non-blocking. Fails with the reason (the system's error text for a node
    // that cannot be opened) when it cannot be read or is not a multitouch device.
    static tl::expected<EvdevNode, std::string> open(const std::string& path,
                                                     std::optional<TouchSurface> plainSurface = std::nullopt);

    int fd() const { return fd_.get(); }
    const TouchSurface& surface() const { return surface_; }

    // Hands every event waiting on the node to sink, in order. False when the node has gone (the device was
    // unplugged, the pipe's writer closed it) or failed.
    bool drain(const std::function<void(const input_event&)>& sink);

private:
    struct Free {
        void operator()(libevdev* device) const { libevdev_free(device); }
    };

    EvdevNode(FileDescriptor fd, std::unique_ptr<libevdev, Free> device, TouchSurface surface);
    bool drainDevice(const std::function<void(const input_event&)>& sink);
    bool drainPlain(const std::function<void(const input_event&)>& sink);

    FileDescriptor fd_;
    std::unique_ptr<libevdev, Free> device_; // none: plain records
    TouchSurface surface_;
    InputRecords records_; // plain records
};

} // namespace fw

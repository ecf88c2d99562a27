#pragma once

#include "platform/MTTouch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace fw {

// A multitouch device's handle; 0 is no device. Handles stay valid for the life of the process.
using MultitouchDevice = std::uintptr_t;

// The multitouch devices (built-in and external trackpads, Magic Mice) and their raw contact frames.
class MultitouchSource {
public:
    // Called on the source's own thread, once per frame and device, with the frame's records (touches may
    // be null or count below 1 for an empty frame), the frame's timestamp and its number. The records
    // belong to the source and are valid only during the call.
    using ContactFrameCallback =
        std::function<void(MultitouchDevice device, const MTTouch* touches, std::int32_t count,
                           double timestamp, std::int32_t frame)>;

    virtual ~MultitouchSource() = default;

    // Every device attached now, in the system's order; an entry may be 0. None when the list cannot be
    // made.
    virtual std::optional<std::vector<MultitouchDevice>> deviceList() = 0;
    // The device family; none when it cannot be read.
    virtual std::optional<std::int64_t> familyID(MultitouchDevice device) = 0;
    // The device's entry in the device registry (see DeviceRegistry); none when it has none.
    virtual std::optional<std::uint64_t> registryID(MultitouchDevice device) = 0;
    // Replaces the device's contact-frame callback. Frames arrive only while the device is started.
    virtual void setContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) = 0;
    virtual void start(MultitouchDevice device) = 0;
    virtual void stop(MultitouchDevice device) = 0;
};

} // namespace fw

#pragma once

#include "profiles/DeviceKind.h"

#include <cstdint>

namespace fw {

// What the suppressor asks of the touch recogniser and hands to it. Event-tap thread; each call takes the
// recogniser's lock for its own duration only.
class TouchActivity {
public:
    virtual ~TouchActivity() = default;
    // A device of the kind has a finger count down that a swipe is bound for, or has fired with fingers down.
    virtual bool active(DeviceKind kind) = 0;
    // As active, and for a short grace after a device of the kind was last active.
    virtual bool suppressing(DeviceKind kind) = 0;
    // A device of the kind with fingers down has fired, or has a left or right swipe bound for its count.
    virtual bool horizontal(DeviceKind kind) = 0;
    // A left-button press from the device with this sender id (0: unknown), and any left-button release.
    virtual void click(std::uint64_t senderID) = 0;
    virtual void clickRelease() = 0;
};

} // namespace fw

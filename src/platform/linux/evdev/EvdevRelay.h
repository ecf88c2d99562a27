#pragma once

#include "platform/InputTap.h"
#include "platform/linux/evdev/InputDevices.h"

#include <functional>
#include <linux/input.h>
#include <memory>
#include <optional>

namespace fw {

// Where an evdev tap hands the events of the devices it reads, so that a device taken away from the desktop
// (grabbed) can have what the tap does not swallow sent on. Every call comes from the tap's own thread, in
// the order the devices sent their events.
class EvdevRelay {
public:
    virtual ~EvdevRelay() = default;

    // A device the tap has opened, with its descriptor, open until deviceClosed returns.
    virtual void deviceOpened(const InputDeviceNode& device, int fd) = 0;
    virtual void deviceClosed(const InputDeviceNode& device) = 0;
    // What the tap may now be asked to drop; empty when it drops nothing (disabled, listen-only, let go).
    virtual void swallowableChanged(const InputTap::Swallowable& swallowable) = 0;
    // The tap reads keys by the desktop's keyboard layout as it is now: at start, and after every change.
    virtual void layoutChanged() {}
    // Whether the device's events reach the desktop only through the relay: only then does the tap wait for
    // the callback's answer to a press.
    virtual bool holds(const InputDeviceNode& device) const = 0;
    // Every event the tap read from a device, after its decision: swallowed for a press the callback dropped,
    // and for that key's repeats and release. `reported` is what the tap made of it, none for what it
    // reports nothing of (reports, motion, keys it does not map).
    virtual void passed(const InputDeviceNode& device, const input_event& event,
                        const std::optional<InputEvent>& reported, bool swallowed) = 0;
};

// Makes the relay of one active tap; none where no device can be taken.
using EvdevRelayMaker = std::function<std::unique_ptr<EvdevRelay>()>;

} // namespace fw

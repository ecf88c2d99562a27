#pragma once

#include "log/EventLog.h"
#include "platform/linux/evdev/EvdevRelay.h"
#include "platform/linux/uinput/DeviceGrab.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace fw {

class UinputRoute;

// The relay of one active tap: it takes each keyboard the tap reads while a key binding may swallow, and
// each mouse or pointing stick while a button binding may, and only while none of its keys or buttons is
// down; it sends on through the route's relay what the tap does not swallow. Devices with a few keys only
// (power buttons, media-key receivers) are never taken: what they send matters to the system beyond the
// desktop. Every grab is let go when the tap goes, and while the route is released.
class UinputEvdevRelay final : public EvdevRelay {
public:
    UinputEvdevRelay(UinputRoute& route, EventLog& log);
    ~UinputEvdevRelay() override;
    UinputEvdevRelay(const UinputEvdevRelay&) = delete;
    UinputEvdevRelay& operator=(const UinputEvdevRelay&) = delete;

    void deviceOpened(const InputDeviceNode& device, int fd) override;
    void deviceClosed(const InputDeviceNode& device) override;
    void swallowableChanged(const InputTap::Swallowable& swallowable) override;
    bool holds(const InputDeviceNode& device) const override;
    void passed(const InputDeviceNode& device, const input_event& event, const std::optional<InputEvent>&,
                bool swallowed) override;

    // Takes or lets go of every grab as the swallowable presses and the route's release now ask.
    void followAll();

private:
    struct Device {
        InputDeviceNode node;
        bool keyboard = false; // a full keyboard, not a few keys
        std::unique_ptr<DeviceGrab> grab;
        bool refusalTold = false;
    };

    void follow(Device& device);

    UinputRoute& route_;
    EventLog& log_;
    mutable std::mutex lock_; // guards everything below
    InputTap::Swallowable swallowable_;
    std::map<std::string, Device> devices_; // by syspath
};

} // namespace fw

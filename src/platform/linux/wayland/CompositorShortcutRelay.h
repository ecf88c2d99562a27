#pragma once

#include "platform/EventPoster.h"
#include "platform/linux/evdev/EvdevRelay.h"
#include "platform/linux/evdev/HeldKeys.h"
#include "platform/linux/wayland/CompositorShortcuts.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace fw {

// The relay of one active tap where the compositor takes keys away from the window in front: the presses
// a binding may swallow are the compositor's own shortcuts while the tap may swallow them, so the compositor
// keeps them from the window, and the tap's answer decides the rest. A press the tap passed that the
// compositor took (another application is in front, a binding mirrors its key) is posted on with that
// chord's registration lifted, and its release after it; where the compositor would not take a press of a
// key the person still holds, both go out once the key is up. Buttons are not the compositor's to take. It
// notes the keys held on every device, which a poster cannot let go of. Every registration goes with the
// relay.
class CompositorShortcutRelay final : public EvdevRelay {
public:
    CompositorShortcutRelay(CompositorShortcuts& shortcuts, EventPoster& poster, HeldKeys& held);
    ~CompositorShortcutRelay() override;
    CompositorShortcutRelay(const CompositorShortcutRelay&) = delete;
    CompositorShortcutRelay& operator=(const CompositorShortcutRelay&) = delete;

    void deviceOpened(const InputDeviceNode& device, int fd) override;
    void deviceClosed(const InputDeviceNode& device) override;
    void swallowableChanged(const InputTap::Swallowable& swallowable) override;
    void layoutChanged() override;
    bool holds(const InputDeviceNode& device) const override;
    void passed(const InputDeviceNode& device, const input_event& event,
                const std::optional<InputEvent>& reported, bool swallowed) override;

private:
    using HeldKey = std::pair<std::uint64_t, std::uint16_t>; // a device's registry id and an evdev key

    void postOn(const HeldKey& key, const InputEvent& press);
    void letUp(const HeldKey& key);

    CompositorShortcuts& shortcuts_;
    EventPoster& poster_;
    HeldKeys& held_;
    std::vector<InputTap::Swallowable::Press> registered_;
    std::map<HeldKey, PostedEvent> releases_; // of the presses posted on, until the key comes up
    std::map<HeldKey, InputEvent> heldBack_;  // presses to post on once their key is up
};

} // namespace fw

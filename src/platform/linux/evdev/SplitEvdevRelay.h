#pragma once

#include "platform/linux/evdev/EvdevRelay.h"

#include <memory>

namespace fw {

// Two relays over the same devices, one taking the keys a binding may swallow and the other the buttons:
// where the compositor takes keys as its shortcuts, buttons can still only be taken by a grab.
class SplitEvdevRelay final : public EvdevRelay {
public:
    SplitEvdevRelay(std::unique_ptr<EvdevRelay> keys, std::unique_ptr<EvdevRelay> buttons);

    void deviceOpened(const InputDeviceNode& device, int fd) override;
    void deviceClosed(const InputDeviceNode& device) override;
    void swallowableChanged(const InputTap::Swallowable& swallowable) override;
    void layoutChanged() override;
    bool holds(const InputDeviceNode& device) const override;
    void passed(const InputDeviceNode& device, const input_event& event,
                const std::optional<InputEvent>& reported, bool swallowed) override;

private:
    std::unique_ptr<EvdevRelay> keys_;
    std::unique_ptr<EvdevRelay> buttons_;
};

} // namespace fw

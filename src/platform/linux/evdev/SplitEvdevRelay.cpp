#include "platform/linux/evdev/SplitEvdevRelay.h"

namespace fw {

SplitEvdevRelay::SplitEvdevRelay(std::unique_ptr<EvdevRelay> keys, std::unique_ptr<EvdevRelay> buttons)
    : keys_(std::move(keys))
    , buttons_(std::move(buttons)) {}

void SplitEvdevRelay::deviceOpened(const InputDeviceNode& device, int fd) {
    keys_->deviceOpened(device, fd);
    buttons_->deviceOpened(device, fd);
}

void SplitEvdevRelay::deviceClosed(const InputDeviceNode& device) {
    keys_->deviceClosed(device);
    buttons_->deviceClosed(device);
}

void SplitEvdevRelay::swallowableChanged(const InputTap::Swallowable& swallowable) {
    keys_->swallowableChanged({.keys = swallowable.keys});
    buttons_->swallowableChanged({.buttons = swallowable.buttons});
}

void SplitEvdevRelay::layoutChanged() {
    keys_->layoutChanged();
    buttons_->layoutChanged();
}

bool SplitEvdevRelay::holds(const InputDeviceNode& device) const {
    return keys_->holds(device) || buttons_->holds(device);
}

void SplitEvdevRelay::passed(const InputDeviceNode& device, const input_event& event,
                             const std::optional<InputEvent>& reported, bool swallowed) {
    keys_->passed(device, event, reported, swallowed);
    buttons_->passed(device, event, reported, swallowed);
}

} // namespace fw

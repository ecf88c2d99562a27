#include "platform/linux/evdev/HeldKeys.h"

namespace fw {

void HeldKeys::note(DeviceID device, std::uint16_t code, bool down) {
    const std::lock_guard guard(lock_);
    auto& held = held_[device];
    if (down) {
        held.insert(code);
    } else {
        held.erase(code);
    }
}

void HeldKeys::forget(DeviceID device) {
    const std::lock_guard guard(lock_);
    held_.erase(device);
}

std::set<std::uint16_t> HeldKeys::all() const {
    const std::lock_guard guard(lock_);
    std::set<std::uint16_t> held;
    for (const auto& [device, codes] : held_) {
        held.insert(codes.begin(), codes.end());
    }
    return held;
}

} // namespace fw

#include "platform/linux/x11/TappedInput.h"

namespace fw {

bool TappedInput::isRawEvent(std::uint16_t type) {
    return type == XCB_INPUT_RAW_KEY_PRESS || type == XCB_INPUT_RAW_KEY_RELEASE ||
           type == XCB_INPUT_RAW_BUTTON_PRESS || type == XCB_INPUT_RAW_BUTTON_RELEASE;
}

TappedInput::Stamp TappedInput::after(Stamp last, xcb_timestamp_t time) {
    return {time, time == last.time ? last.count + 1 : 1};
}

bool TappedInput::covers(std::optional<Stamp> read, std::optional<Stamp> seen) {
    if (!seen || !read) {
        return !seen;
    }
    const auto ahead = static_cast<std::int32_t>(read->time - seen->time);
    return ahead > 0 || (ahead == 0 && read->count >= seen->count);
}

int TappedInput::tapStarted() {
    const std::lock_guard hold(lock_);
    taps_.emplace(next_, std::nullopt);
    return next_++;
}

void TappedInput::tapStopped(int tap) {
    const std::lock_guard hold(lock_);
    taps_.erase(tap);
}

void TappedInput::seen(int tap, xcb_timestamp_t time) {
    const std::lock_guard hold(lock_);
    if (const auto found = taps_.find(tap); found != taps_.end()) {
        found->second = after(found->second.value_or(Stamp{}), time);
    }
}

std::optional<TappedInput::Stamp> TappedInput::latest() const {
    const std::lock_guard hold(lock_);
    std::optional<Stamp> latest;
    for (const auto& [tap, stamp] : taps_) {
        if (!covers(latest, stamp)) {
            latest = stamp;
        }
    }
    return latest;
}

bool TappedInput::followed() const {
    const std::lock_guard hold(lock_);
    return !taps_.empty();
}

} // namespace fw

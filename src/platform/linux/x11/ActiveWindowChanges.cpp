/*
 * Keeps, for each tap, the stamp of the last change it read, under one lock. `latest` reduces
 * those stamps to the furthest one by `covers`, which also orders a read stamp against a seen
 * stamp across the clock's wrap.
 */
#include "platform/linux/x11/ActiveWindowChanges.h"

namespace fw {

ActiveWindowChanges::Stamp ActiveWindowChanges::after(Stamp last, xcb_timestamp_t time) {
    // Two changes in millisecond 500 are stamped {500,1} and then {500,2}; the next one, at 501,
    // starts again at {501,1}.
    return {time, time == last.time ? last.count + 1 : 1};
}

bool ActiveWindowChanges::covers(std::optional<Stamp> read, std::optional<Stamp> seen) {
    if (!seen || !read) {
        // With nothing seen, anything covers it; with something seen, having read nothing covers
        // nothing.
        return !seen;
    }
    // The difference is taken as signed 32 bits: read at 3 against seen at 0xFFFFFFFE gives 5, so
    // read is ahead although it is numerically smaller.
    const auto ahead = static_cast<std::int32_t>(read->time - seen->time);
    return ahead > 0 || (ahead == 0 && read->count >= seen->count);
}

int ActiveWindowChanges::tapStarted() {
    const std::lock_guard hold(lock_);
    taps_.emplace(next_, std::nullopt);
    return next_++;
}

void ActiveWindowChanges::tapStopped(int tap) {
    const std::lock_guard hold(lock_);
    taps_.erase(tap);
}

void ActiveWindowChanges::seen(int tap, xcb_timestamp_t time) {
    const std::lock_guard hold(lock_);
    if (const auto found = taps_.find(tap); found != taps_.end()) {
        found->second = after(found->second.value_or(Stamp{}), time);
    }
}

std::optional<ActiveWindowChanges::Stamp> ActiveWindowChanges::latest() const {
    const std::lock_guard hold(lock_);
    std::optional<Stamp> latest;
    for (const auto& [tap, stamp] : taps_) {
        // A tap with no stamp yet never replaces one, because covers of anything against none is
        // true.
        if (!covers(latest, stamp)) {
            latest = stamp;
        }
    }
    return latest;
}

bool ActiveWindowChanges::followed() const {
    const std::lock_guard hold(lock_);
    return !taps_.empty();
}

} // namespace fw

// Which contacts of a frame count as fingers: the outlier pass (trackpads) and the admission of each contact.
#include "engine/Recognizer.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

// Outliers are judged against fingers that have rested this long.
constexpr double settledAfter = 0.1;

} // namespace

// Candidates are active contacts not yet marked palm or late and not oversized; admit handles
// oversized ones.
void Recognizer::rejectOutliers(const Frame& frame) {
    DeviceState& state = frame.state;
    candidates_.clear();
    for (const MTTouch* touch : frame.active) {
        if (!state.palmPaths.contains(touch->pathIndex) && !state.latePaths.contains(touch->pathIndex) &&
            !(touch->majorAxis > palm_.maxTouchSize)) {
            candidates_.push_back(touch);
        }
    }
    const auto settled = [&](const MTTouch* touch) {
        const auto landed = state.fingerDown.find(touch->pathIndex);
        return landed != state.fingerDown.end() && frame.now - landed->second >= settledAfter;
    };
    // Nothing is judged until some candidate has rested 0.1 s: fingers that have all just landed
    // give no reference.
    if (std::none_of(candidates_.begin(), candidates_.end(), settled)) {
        return;
    }
    for (const MTTouch* touch : candidates_) {
        // Settled fingers serve as the references; only newer ones are judged.
        if (settled(touch)) {
            continue;
        }
        group_.clear();
        for (const MTTouch* other : candidates_) {
            // Re-checked because this loop may have just marked an earlier candidate as a palm.
            if (other != touch && !state.palmPaths.contains(other->pathIndex)) {
                group_.push_back(other);
            }
        }
        if (group_.empty()) {
            continue;
        }
        const float size = touch->majorAxis;
        // Only contacts of at least half maxTouchSize are tested: with 15 and a ratio of 1.8, size
        // 9 against a largest neighbour of 5 is a palm, and size 7 is never tested.
        if (palm_.sizeOutlierRatio > 0 && size >= palm_.maxTouchSize / 2) {
            const float largest =
                (*std::max_element(group_.begin(), group_.end(), [](const auto* a, const auto* b) {
                    return a->majorAxis < b->majorAxis;
                }))->majorAxis;
            // largest > 0 keeps the division defined.
            if (largest > 0 && size / largest >= palm_.sizeOutlierRatio) {
                markPalm(state, *touch,
                         fmt::format("size {:.1f} ≥ {:.1f}× next-largest {:.1f}", size,
                                     palm_.sizeOutlierRatio, largest));
                continue;
            }
        }
        if (palm_.maxSpan > 0) {
            const float without = greatestDistance(group_);
            group_.push_back(touch);
            const float with = greatestDistance(group_);
            // Only a contact that alone stretches the spread is a palm: with maxSpan 0.75, others
            // spanning 0.4 and 0.9 with it, it is marked; if the others already span 0.8, nothing
            // is marked.
            if (with > palm_.maxSpan && without <= palm_.maxSpan) {
                markPalm(state, *touch,
                         fmt::format("span {:.2f} > {:.2f} without it {:.2f}", with, palm_.maxSpan, without));
            }
        }
    }
}

void Recognizer::admit(const Frame& frame) {
    DeviceState& state = frame.state;
    for (const MTTouch* touch : frame.active) {
        const std::int32_t path = touch->pathIndex;
        if (state.palmPaths.contains(path)) {
            continue;
        }
        // Landed or late contacts were seen before; only new ones are logged and timed.
        const bool known = state.fingerDown.contains(path) || state.latePaths.contains(path);
        if (!known && EventLog::rawTouches.load(std::memory_order_relaxed)) {
            logTouchDown(frame, *touch);
        }
        // Checked every frame, so a known finger that grows past the limit becomes a palm.
        if (touch->majorAxis > palm_.maxTouchSize) {
            markPalm(state, *touch,
                     fmt::format("size {:.1f} > {:.1f}", touch->majorAxis, palm_.maxTouchSize));
            continue;
        }
        if (known) {
            continue;
        }
        // A Magic Mouse contact, or the first finger on a trackpad, is always admitted.
        if (state.kind == DeviceKind::magicMouse || state.fingerDown.empty()) {
            state.fingerDown[path] = frame.now;
            continue;
        }
        // This is the earliest landing among counted fingers: with lateArrival 0.25 and the first
        // finger at 10.00, a contact at 10.20 counts, and one at 10.30 stays late until it lifts.
        const double earliest =
            std::min_element(state.fingerDown.begin(), state.fingerDown.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; })
                ->second;
        // A trackpad contact that lands long after the first finger of a gesture is most likely a palm
        // brushing the surface.
        if (frame.now - earliest < palm_.lateArrival) {
            state.fingerDown[path] = frame.now;
        } else {
            state.latePaths.insert(path);
            log(state.kind, fmt::format("touch #{} landed {:.2f}s into a gesture — not counted (palm?)", path,
                                        frame.now - earliest));
        }
    }
}

// Moves the contact out of the other two sets, so it is in exactly one, and palmPaths keeps it
// ignored until forgetLifted drops it on lifting.
void Recognizer::markPalm(DeviceState& state, const MTTouch& touch, std::string_view reason) {
    state.fingerDown.erase(touch.pathIndex);
    state.latePaths.erase(touch.pathIndex);
    state.palmPaths.insert(touch.pathIndex);
    log(state.kind, fmt::format("touch #{} is a PALM ({}) — ignoring", touch.pathIndex, reason));
}

void Recognizer::logTouchDown(const Frame& frame, const MTTouch& touch) {
    // Reuses group_, which rejectOutliers has finished with; the span covers every non-palm active
    // contact, the new one included.
    group_.clear();
    std::copy_if(frame.active.begin(), frame.active.end(), std::back_inserter(group_),
                 [&](const MTTouch* t) { return !frame.state.palmPaths.contains(t->pathIndex); });
    log(frame.state.kind,
        fmt::format("touch #{} down size {:.1f}×{:.1f} density {:.2f} pos ({:.2f}, {:.2f}) groupSpan {:.2f}",
                    touch.pathIndex, touch.majorAxis, touch.minorAxis, touch.density, position(touch).x,
                    position(touch).y, greatestDistance(group_)));
}

} // namespace fw

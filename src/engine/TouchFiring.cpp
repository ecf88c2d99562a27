// Firing recognised gestures, physical clicks of the touch surfaces.
#include "engine/Recognizer.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

// Fingers 3 and "tap" give "3-finger tap", used both in the log and as the trigger description
// handed to the action.
std::string describe(std::int64_t fingers, std::string_view gesture) {
    return fmt::format("{}-finger {}", fingers, gesture);
}

// The action of a tip-tap or long-touch binding.
template <class Binding> const BoundAction* boundAction(const Binding* binding) {
    // A missing binding yields null, which fire treats as unbound.
    return binding ? &binding->action : nullptr;
}

} // namespace

void Recognizer::fire(const std::string& description, DeviceKind kind, const BoundAction* bound,
                      bool printUnbound) {
    // The touch the user makes to pick a device in the editor runs nothing.
    if (touchCaptureActive_) {
        return;
    }
    if (bound) {
        // The log line is written before the action is queued.
        log(kind, fmt::format("{} → {}", description, bound->action().displayName()));
        actions_.run(bound->action(), kind, bound->hud(), description);
    } else if (printUnbound) {
        log(kind, description + " (unbound)");
    }
}

void Recognizer::performPlain(const TouchBindings::Table<BoundAction>& table, std::string_view gesture,
                              std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key) {
    // scoped tries the device's own binding first, then the one for every device of the kind.
    fire(describe(fingers, gesture), kind, scoped(table, plainKey(kind, fingers), key), true);
}

void Recognizer::performAction(Gesture direction, std::int64_t fingers, DeviceKind kind,
                               const std::optional<std::string>& key) {
    fire(describe(fingers, displayName(direction)), kind,
         scoped(bindings_.gestureActions, gestureBindingKey(kind, fingers, direction), key), true);
}

void Recognizer::performTap(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key) {
    performPlain(bindings_.tapActions, "tap", fingers, kind, key);
}

void Recognizer::performClick(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key) {
    performPlain(bindings_.clickActions, "click", fingers, kind, key);
}

void Recognizer::performForceClick(std::int64_t fingers, DeviceKind kind,
                                   const std::optional<std::string>& key) {
    // An unbound force click leaves no log line, unlike the other gestures.
    fire(describe(fingers, "FORCE click"), kind,
         scoped(bindings_.clickActions, forceClickKey(kind, fingers), key), false);
}

void Recognizer::performTipTap(std::int64_t fingers, TipTapSide side, DeviceKind kind,
                               const std::optional<std::string>& key, bool sticky) {
    fire(describe(fingers, fmt::format("tip-tap ({}){}", toString(side), sticky ? " [sticky]" : "")), kind,
         boundAction(scoped(bindings_.tipTaps, tipTapKey(kind, fingers, side), key)), true);
}

void Recognizer::performPinch(std::int64_t fingers, DeviceKind kind, const std::optional<std::string>& key) {
    performPlain(bindings_.pinchActions, "pinch", fingers, kind, key);
}

void Recognizer::performPinchOut(std::int64_t fingers, DeviceKind kind,
                                 const std::optional<std::string>& key) {
    performPlain(bindings_.pinchOutActions, "pinch out", fingers, kind, key);
}

void Recognizer::performLongTouch(std::int64_t fingers, DeviceKind kind,
                                  const std::optional<std::string>& key) {
    fire(describe(fingers, "long touch"), kind,
         boundAction(scoped(bindings_.longTouches, plainKey(kind, fingers), key)), true);
}

void Recognizer::performTouchTop(std::int64_t fingers, DeviceKind kind,
                                 const std::optional<std::string>& key) {
    performPlain(bindings_.touchTopActions, "touch top", fingers, kind, key);
}

DeviceState* Recognizer::clickedDevice(std::uint64_t senderID) {
    // When the sender id maps to a match key, a surface with that key is the one clicked.
    if (const auto matchKey = clickIdentityCache_.matchKey(senderID)) {
        for (auto& [handle, state] : devices_) {
            if (state.matchKey == matchKey) {
                return &state;
            }
        }
        // Every touch surface is known by its identity and none sent it: another pointing device did.
        if (std::all_of(devices_.begin(), devices_.end(),
                        [](const auto& entry) { return entry.second.matchKey; })) {
            return nullptr;
        }
    }
    DeviceState* busiest = nullptr;
    for (auto& [handle, state] : devices_) {
        // Picks the device with the most fingers down, keeping the first in map order on a tie;
        // with no fingers down anywhere the result is null and the click is ignored.
        if (state.lastFingerCount > 0 && (!busiest || state.lastFingerCount > busiest->lastFingerCount)) {
            busiest = &state;
        }
    }
    return busiest;
}

void Recognizer::handleClick(std::uint64_t senderID) {
    // The lock is held through firing, which TouchActions expects of every call.
    std::lock_guard guard(lock_);
    DeviceState* state = clickedDevice(senderID);
    if (!state) {
        return;
    }
    state->episodeClicked = true;
    // A new click drops any held click without firing it.
    pendingClick_.reset();
    const std::int64_t fingers = state->lastFingerCount;
    // The plain click is deferred only when a force click is bound for the same finger count on
    // this device.
    if (!scoped(bindings_.clickActions, forceClickKey(state->kind, fingers), state->matchKey)) {
        performClick(fingers, state->kind, state->matchKey);
        return;
    }
    // A force click of the same finger count may still take this click's place: hold it back until the
    // release unless the binding wants it at once.
    const MouseFireMode* mode =
        scoped(bindings_.clickFireModes, plainKey(state->kind, fingers), state->matchKey);
    // Fire mode immediate runs the click now even though a force click may follow; any other mode,
    // or none, holds it.
    if (mode && *mode == MouseFireMode::immediate) {
        performClick(fingers, state->kind, state->matchKey);
    } else {
        pendingClick_ = PendingClick{fingers, state->kind, state->matchKey};
    }
}

void Recognizer::handleClickRelease() {
    std::lock_guard guard(lock_);
    // exchange clears the held click, so each held click fires at most once; a release with
    // nothing held does nothing.
    if (const auto click = std::exchange(pendingClick_, std::nullopt)) {
        performClick(click->fingers, click->kind, click->key);
    }
}

} // namespace fw

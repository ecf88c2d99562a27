// The gestures: tip-tap, tap and tap on the top edge, force click, pinch and spread, long touch and swipe.
#include "engine/Recognizer.h"
#include "engine/SettingValues.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace fw {

namespace {

// A tip-tap is a quick tap beside fingers that had settled before it.
constexpr double tipTapMaxDuration = 0.3;
constexpr double tipTapRestBefore = 0.1;
// A sticky tip-tap repeats for taps landing this close to the last one.
constexpr float stickyTipTapReach = 0.18f;
// A tap is short and made with at least two fingers.
constexpr double tapMaxDuration = 0.3;
constexpr std::int64_t tapMinFingers = 2;
// One axis of a swipe must be this much longer than the other.
constexpr float swipeDominance = 1.2f;

float defaultSwipeThreshold(DeviceKind kind) {
    return kind == DeviceKind::trackpad ? 0.12f : 0.10f;
}

bool isVertical(Gesture direction) {
    return direction == Gesture::up || direction == Gesture::down;
}

} // namespace

void Recognizer::recogniseTipTap(const Frame& frame) {
    DeviceState& state = frame.state;
    // Late contacts take part: a finger that landed too late to count can still tip-tap.
    group_.clear();
    std::copy_if(frame.active.begin(), frame.active.end(), std::back_inserter(group_),
                 [&](const MTTouch* t) { return !state.palmPaths.contains(t->pathIndex); });
    const TouchList present = group_;
    for (const MTTouch* touch : present) {
        state.touchStarts.try_emplace(touch->pathIndex, TouchStart{frame.now, position(*touch).x});
    }
    for (auto it = state.touchStarts.begin(); it != state.touchStarts.end();) {
        const std::int32_t path = it->first;
        if (std::any_of(present.begin(), present.end(),
                        [path](const MTTouch* t) { return t->pathIndex == path; })) {
            ++it;
            continue;
        }
        const TouchStart tap = it->second;
        it = state.touchStarts.erase(it);
        const bool restedBefore = std::all_of(present.begin(), present.end(), [&](const MTTouch* t) {
            return state.touchStarts.at(t->pathIndex).time <= tap.time - tipTapRestBefore;
        });
        if (present.empty() || frame.now - tap.time > tipTapMaxDuration || !restedBefore) {
            continue;
        }
        auto& session = state.tipTapSession;
        if (session && std::fabs(tap.x - session->tapX) <= stickyTipTapReach) {
            session->tapX = tap.x;
            performTipTap(session->fingers, session->side, state.kind, state.matchKey, true);
            continue;
        }
        const auto [leftmost, rightmost] =
            std::minmax_element(present.begin(), present.end(), [](const MTTouch* a, const MTTouch* b) {
                return position(*a).x < position(*b).x;
            });
        const TipTapSide side = tap.x < position(**leftmost).x    ? TipTapSide::left
                                : tap.x > position(**rightmost).x ? TipTapSide::right
                                                                  : TipTapSide::middle;
        const auto fingers = std::ssize(present) + 1;
        performTipTap(fingers, side, state.kind, state.matchKey, false);
        const TipTapBinding* binding =
            scoped(bindings_.tipTaps, tipTapKey(state.kind, fingers, side), state.matchKey);
        if (binding && binding->sticky) {
            session = TipTapSession{fingers, side, tap.x};
        }
    }
}

void Recognizer::recogniseTap(const Frame& frame) {
    DeviceState& state = frame.state;
    if (frame.n != 0 || !state.episodeActive) {
        return;
    }
    state.episodeActive = false;
    const bool tapped = frame.now - state.episodeStart <= tapMaxDuration && !state.episodeMoved &&
                        !state.episodeClicked && state.episodeMaxCount >= tapMinFingers && !state.fired;
    if (!tapped) {
        return;
    }
    const float height = state.episodePeakCentroid ? state.episodePeakCentroid->y : 0;
    // A tap near the top edge for a finger count without a top-edge binding is an ordinary tap.
    if (height >= bindings_.topEdge(state.kind) &&
        containsCount(bindings_.touchTopFingerCounts, state.kind, state.episodeMaxCount)) {
        performTouchTop(state.episodeMaxCount, state.kind, state.matchKey);
    } else {
        performTap(state.episodeMaxCount, state.kind, state.matchKey);
    }
}

void Recognizer::recogniseForceClick(const Frame& frame) {
    DeviceState& state = frame.state;
    // Only after a physical click of this episode, and never on a Magic Mouse.
    if (!bindings_.hasForceClick || frame.n <= 0 || state.kind != DeviceKind::trackpad || state.forceFired ||
        !state.episodeClicked) {
        return;
    }
    float pressure = 0;
    for (const MTTouch* touch : frame.counted) {
        pressure += touch->pressure;
    }
    if (pressure < bindings_.forceClickPressure) {
        return;
    }
    state.forceFired = true;
    state.fired = true;
    pendingClick_.reset(); // the force click takes the place of the click held back for the release
    performForceClick(frame.n, state.kind, state.matchKey);
}

void Recognizer::recognisePinches(const Frame& frame) {
    DeviceState& state = frame.state;
    const bool pinch = containsCount(bindings_.pinchFingerCounts, state.kind, frame.n);
    const bool spreadOut = containsCount(bindings_.pinchOutFingerCounts, state.kind, frame.n);
    const float width = pinch || spreadOut ? spread(frame.counted) : 0;
    if (!pinch) {
        state.pinchIn.reset();
    } else if (state.pinchIn.update(frame.n, width)) {
        state.fired = true;
        performPinch(frame.n, state.kind, state.matchKey);
    }
    if (!spreadOut) {
        state.pinchOut.reset();
    } else if (state.pinchOut.update(frame.n, width)) {
        state.fired = true;
        performPinchOut(frame.n, state.kind, state.matchKey);
    }
}

void Recognizer::recogniseLongTouch(const Frame& frame) {
    DeviceState& state = frame.state;
    if (!containsCount(bindings_.longTouchFingerCounts, state.kind, frame.n)) {
        if (state.longTouchCount != -1) {
            state.longTouchCount = -1;
            state.longTouchFired = false;
        }
        return;
    }
    // Moving the fingers does not cancel a long touch; changing their number restarts the timing.
    if (state.longTouchCount != frame.n) {
        state.longTouchCount = frame.n;
        state.longTouchStart = frame.now;
        state.longTouchFired = false;
        return;
    }
    if (state.longTouchFired || state.fired) {
        return;
    }
    const LongTouchBinding* binding =
        scoped(bindings_.longTouches, plainKey(state.kind, frame.n), state.matchKey);
    const double hold =
        secondsSetting(binding ? binding->holdMs : std::nullopt, bindings_.longTouchDefaultMs);
    if (frame.now - state.longTouchStart >= hold) {
        state.longTouchFired = true;
        state.fired = true;
        performLongTouch(frame.n, state.kind, state.matchKey);
    }
}

void Recognizer::recogniseSwipe(const Frame& frame) {
    DeviceState& state = frame.state;
    if (frame.n == 0 || !containsCount(bindings_.gestureFingerCounts, state.kind, frame.n) ||
        !state.startCentroid || state.fired) {
        return;
    }
    const MTPoint now = centroid(frame.counted);
    const float dx = now.x - state.startCentroid->x;
    const float dy = now.y - state.startCentroid->y;
    const float ax = std::fabs(dx);
    const float ay = std::fabs(dy);
    Gesture direction;
    if (ay >= swipeDominance * ax) {
        direction = dy > 0 ? Gesture::up : Gesture::down;
    } else if (ax >= swipeDominance * ay) {
        direction = dx > 0 ? Gesture::right : Gesture::left;
    } else {
        return;
    }
    const std::string key = gestureBindingKey(state.kind, frame.n, direction);
    const BoundAction* bound = scoped(bindings_.gestureActions, key, state.matchKey);
    // A Magic Mouse scrolls sideways all the time: only a bound horizontal swipe counts there, and the same
    // touch may still swipe vertically later.
    if (state.kind == DeviceKind::magicMouse && !isVertical(direction) && !bound) {
        return;
    }
    const float* threshold = scoped(bindings_.gestureThresholds, key, state.matchKey);
    if ((isVertical(direction) ? ay : ax) < (threshold ? *threshold : defaultSwipeThreshold(state.kind))) {
        return;
    }
    state.fired = true;
    if (bound && std::holds_alternative<MimicSwipeAction>(bound->action().kind)) {
        startLiveSwipe(frame, direction, now, *bound);
        return;
    }
    performAction(direction, frame.n, state.kind, state.matchKey);
    // An app-switcher swipe re-arms from where it fired, so a touch that keeps moving steps the switcher once
    // more with every further threshold distance.
    if (bound && std::holds_alternative<AppSwitcherAction>(bound->action().kind)) {
        state.startCentroid = now;
        state.fired = false;
    }
}

void Recognizer::startLiveSwipe(const Frame& frame, Gesture direction, MTPoint centroid,
                                const BoundAction& bound) {
    DeviceState& state = frame.state;
    const auto& mimic = std::get<MimicSwipeAction>(bound.action().kind);
    const std::string trigger = fmt::format("{}-finger {}", frame.n, displayName(direction));
    log(state.kind, fmt::format("{} → live mimic ({}) — streaming until lift", trigger,
                                mimic.axis == MimicAxis::vertical ? "vertical" : "horizontal"));
    actions_.showMessage(bound.hud(), trigger, bound.action().displayName());
    state.mimicSession = actions_.startLiveSwipe(
        {mimic.axis, mimic.gain.value_or(3.0), direction, *state.startCentroid, frame.now});
    state.mimicSession->update(centroid, frame.now);
}

} // namespace fw

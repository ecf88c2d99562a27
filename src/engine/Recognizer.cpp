#include "engine/Recognizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace fw {

namespace {

std::atomic<Recognizer*> sharedRecognizer{nullptr};

// An episode whose centroid strays this far from where its most fingers first came down has moved: it is no
// tap.
constexpr float episodeMaxDrift = 0.04f;
// System gestures stay suppressed this long after a device of the kind was last active.
constexpr double suppressionGrace = 0.3;

bool touching(const MTTouch& touch) {
    return touch.state == 3 || touch.state == 4;
}

bool contains(TouchList touches, std::int32_t path) {
    return std::any_of(touches.begin(), touches.end(),
                       [path](const MTTouch* t) { return t->pathIndex == path; });
}

// The last counted finger of the device has lifted: what the touch carried ends with it, and a switcher that
// the device holds open commits.
void touchLifted(DeviceState& state, TouchActions& actions) {
    state.fired = false;
    state.forceFired = false;
    state.tipTapSession.reset();
    actions.allFingersLifted(state.kind);
}

} // namespace

Recognizer::Recognizer(const Clock& clock, Executor& mainQueue, EventLog& log, TouchActions& actions,
                       DeviceRegistry& registry)
    : clock_(clock)
    , mainQueue_(mainQueue)
    , log_(log)
    , actions_(actions)
    , clickIdentityCache_(registry) {}

Recognizer& Recognizer::shared() {
    return *sharedRecognizer.load();
}

void Recognizer::setShared(Recognizer* recognizer) {
    sharedRecognizer.store(recognizer);
}

void Recognizer::registerDevice(MultitouchDevice device, DeviceKind kind,
                                std::optional<InputDeviceRef> deviceRef) {
    std::lock_guard guard(lock_);
    devices_.erase(device);
    devices_.try_emplace(device, kind, std::move(deviceRef));
}

void Recognizer::install(TouchBindings bindings, PalmLimits palm) {
    std::lock_guard guard(lock_);
    bindings_ = std::move(bindings);
    palm_ = palm;
}

void Recognizer::handleFrame(MultitouchDevice deviceKey, std::span<const MTTouch> touches) {
    std::lock_guard guard(lock_);
    const auto found = devices_.find(deviceKey);
    if (found == devices_.end()) {
        return;
    }
    DeviceState& state = found->second;
    active_.clear();
    for (const MTTouch& touch : touches) {
        if (touching(touch)) {
            active_.push_back(&touch);
        }
    }
    Frame frame{state, clock_.now(), active_, {}, 0};
    forgetLifted(frame);
    if (state.kind == DeviceKind::trackpad) {
        rejectOutliers(frame);
    }
    admit(frame);
    counted_.clear();
    std::copy_if(active_.begin(), active_.end(), std::back_inserter(counted_),
                 [&](const MTTouch* t) { return state.fingerDown.contains(t->pathIndex); });
    frame.counted = counted_;
    frame.n = std::ssize(counted_);
    const bool captureEnds = deliverCapture(frame);
    if (state.mimicSession) {
        streamLiveSwipe(frame);
    } else {
        recognise(frame);
    }
    // Cleared only now: the last frame of the touch that picked a device may still end a tap, which must stay
    // as silent as the rest of that touch.
    if (captureEnds) {
        touchCaptureActive_ = false;
    }
}

void Recognizer::recognise(const Frame& frame) {
    DeviceState& state = frame.state;
    recogniseTipTap(frame);
    trackEpisode(frame);
    recogniseTap(frame);
    recogniseForceClick(frame);
    recognisePinches(frame);
    recogniseLongTouch(frame);
    if (containsCount(bindings_.gestureFingerCounts, state.kind, frame.n) || (frame.n > 0 && state.fired)) {
        noteActivity(state.kind, frame.now);
    }
    changeFingerCount(frame);
    recogniseSwipe(frame);
}

void Recognizer::forgetLifted(Frame& frame) {
    DeviceState& state = frame.state;
    const auto lifted = [&](std::int32_t path) { return !contains(frame.active, path); };
    std::erase_if(state.palmPaths, lifted);
    std::erase_if(state.latePaths, lifted);
    for (auto it = state.fingerDown.begin(); it != state.fingerDown.end();) {
        if (!lifted(it->first)) {
            ++it;
            continue;
        }
        if (EventLog::rawTouches.load(std::memory_order_relaxed)) {
            log(state.kind, fmt::format("touch #{} up", it->first));
        }
        it = state.fingerDown.erase(it);
    }
}

bool Recognizer::deliverCapture(const Frame& frame) {
    const DeviceState& state = frame.state;
    if (frame.n == 0) {
        return !touchCapture_ && touchCaptureActive_;
    }
    if (touchCapture_) {
        if (!touchCaptureKind_ || *touchCaptureKind_ == state.kind) {
            touchCaptureKind_.reset();
            touchCaptureWrongKind_ = nullptr;
            mainQueue_.post([capture = std::exchange(touchCapture_, nullptr), device = state.deviceRef,
                             kind = state.kind] { capture(device, kind); });
        } else if (touchCaptureWrongKind_) {
            mainQueue_.post([wrongKind = std::exchange(touchCaptureWrongKind_, nullptr), kind = state.kind] {
                wrongKind(kind);
            });
        }
    }
    return false;
}

void Recognizer::streamLiveSwipe(const Frame& frame) {
    DeviceState& state = frame.state;
    if (frame.n > 0) {
        state.lastFingerCount = frame.n;
        noteActivity(state.kind, frame.now);
        state.mimicSession->update(centroid(frame.counted), frame.now);
        return;
    }
    const auto session = std::move(state.mimicSession);
    state.lastFingerCount = 0;
    state.touchStarts.clear();
    state.episodeActive = false;
    // No stage saw the fingers lift while the reproduction streamed: the long-touch timing and the spread
    // baselines of the touch that started it would otherwise carry over and fire the next touch at once.
    state.longTouchCount = -1;
    state.longTouchFired = false;
    state.pinchIn.reset();
    state.pinchOut.reset();
    if (session->began()) {
        session->end();
    }
    // The streaming touch has lifted like any other: a sticky tip-tap made before the swipe ends with it, and
    // an app switcher that an earlier swipe of the same touch holds open commits instead of keeping Command
    // down until some later touch lifts.
    touchLifted(state, actions_);
}

void Recognizer::trackEpisode(const Frame& frame) {
    DeviceState& state = frame.state;
    if (frame.n > 0 && !state.episodeActive) {
        state.episodeActive = true;
        state.episodeStart = frame.now;
        state.episodeMaxCount = 0;
        state.episodePeakCentroid.reset();
        state.episodeMoved = false;
        state.episodeClicked = false;
    }
    if (frame.n > state.episodeMaxCount) {
        state.episodeMaxCount = frame.n;
        state.episodePeakCentroid = centroid(frame.counted);
    } else if (frame.n > 0 && frame.n == state.episodeMaxCount && state.episodePeakCentroid) {
        const MTPoint now = centroid(frame.counted);
        const MTPoint peak = *state.episodePeakCentroid;
        if (std::fabs(now.x - peak.x) > episodeMaxDrift || std::fabs(now.y - peak.y) > episodeMaxDrift) {
            state.episodeMoved = true;
        }
    }
}

void Recognizer::noteActivity(DeviceKind kind, double now) {
    lastActive_[kind] = now;
}

void Recognizer::changeFingerCount(const Frame& frame) {
    DeviceState& state = frame.state;
    if (frame.n == state.lastFingerCount) {
        return;
    }
    state.lastFingerCount = frame.n;
    // Every change of the number of fingers starts the swipe measurement afresh.
    if (frame.n > 0 && containsCount(bindings_.gestureFingerCounts, state.kind, frame.n)) {
        state.startCentroid = centroid(frame.counted);
    } else {
        state.startCentroid.reset();
    }
    if (frame.n == 0) {
        touchLifted(state, actions_);
    }
}

bool Recognizer::touchStateActiveHeld(DeviceKind kind) const {
    return std::any_of(devices_.begin(), devices_.end(), [&](const auto& entry) {
        const DeviceState& state = entry.second;
        return state.kind == kind &&
               (containsCount(bindings_.gestureFingerCounts, kind, state.lastFingerCount) ||
                (state.fired && state.lastFingerCount > 0));
    });
}

bool Recognizer::touchStateActive(DeviceKind kind) {
    std::lock_guard guard(lock_);
    return touchStateActiveHeld(kind);
}

bool Recognizer::isSuppressing(DeviceKind kind) {
    std::lock_guard guard(lock_);
    const double now = clock_.now();
    if (touchStateActiveHeld(kind)) {
        noteActivity(kind, now);
        return true;
    }
    const auto last = lastActive_.find(kind);
    return last != lastActive_.end() && now - last->second < suppressionGrace;
}

bool Recognizer::wantsHorizontalCapture(DeviceKind kind) {
    std::lock_guard guard(lock_);
    return std::any_of(devices_.begin(), devices_.end(), [&](const auto& entry) {
        const DeviceState& state = entry.second;
        if (state.kind != kind || state.lastFingerCount <= 0) {
            return false;
        }
        const auto bound = [&](Gesture direction) {
            return scoped(bindings_.gestureActions, gestureBindingKey(kind, state.lastFingerCount, direction),
                          state.matchKey) != nullptr;
        };
        return state.fired || bound(Gesture::left) || bound(Gesture::right);
    });
}

void Recognizer::captureNextTouch(std::optional<DeviceKind> kind, WrongKindCallback onWrongKind,
                                  CaptureCallback capture) {
    std::lock_guard guard(lock_);
    touchCapture_ = std::move(capture);
    touchCaptureKind_ = kind;
    touchCaptureWrongKind_ = std::move(onWrongKind);
    touchCaptureActive_ = true;
}

void Recognizer::cancelTouchCapture() {
    std::lock_guard guard(lock_);
    if (!touchCapture_) {
        return;
    }
    touchCapture_ = nullptr;
    touchCaptureKind_.reset();
    touchCaptureWrongKind_ = nullptr;
    touchCaptureActive_ = false;
}

bool Recognizer::touchCaptureActive() const {
    std::lock_guard guard(lock_);
    return touchCaptureActive_;
}

void Recognizer::log(DeviceKind kind, std::string_view message) {
    log_.append(fmt::format("{}: {}", label(kind), message));
}

} // namespace fw

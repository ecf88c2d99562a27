#include "actions/MimicSession.h"

namespace fw {

namespace {

// Updates closer together than this would make the velocity jump.
constexpr double minimumStep = 0.001;
// The smoothed velocity keeps this much of itself and takes the rest from the newest step.
constexpr double velocityKept = 0.7;
constexpr double velocityTaken = 0.3;

} // namespace

MimicSession::MimicSession(SwipeMimic& mimic, const MimicSwipeAction& action, Gesture swipe,
                           NormalizedPoint origin, double time)
    : mimic_(mimic)
    , axis_(action.axis)
    , gain_(action.gain.value_or(defaultGain))
    , key_(SwipeMimic::templateKey(action.axis, swipe))
    , origin_(origin)
    , lastTime_(time) {}

void MimicSession::update(NormalizedPoint centroid, double time) {
    // The device's own single precision, as it reports the fingers.
    const float delta = axis_ == MimicAxis::horizontal ? centroid.x - origin_.x : centroid.y - origin_.y;
    // Right on the horizontal axis, or up on the vertical one, is negative progress.
    const double progress = -(static_cast<double>(delta) * gain_);
    const double dt = time - lastTime_;
    if (dt > minimumStep) {
        velocity_ = velocity_ * velocityKept + ((progress - progress_) / dt) * velocityTaken;
    }
    progress_ = progress;
    lastTime_ = time;
    const std::int64_t phase = began_ ? SwipeMimic::phaseChanged : SwipeMimic::phaseBegan;
    began_ = true;
    mimic_.post(phase, key_, progress_);
}

void MimicSession::finish() {
    if (began_) {
        mimic_.end(key_, progress_, velocity_);
    }
}

} // namespace fw

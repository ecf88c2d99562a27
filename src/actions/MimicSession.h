#pragma once

#include "actions/SwipeMimic.h"
#include "profiles/ActionSpec.h"

namespace fw {

// A point in a multitouch device's normalised coordinates (0 to 1, y up), as the device reports it.
struct NormalizedPoint {
    float x = 0;
    float y = 0;
    bool operator==(const NormalizedPoint&) const = default;
};

// One live swipe reproduction: from the swipe bound to mimicSwipe until the last finger lifts, each contact
// frame moves the system's dock swipe along with the fingers. Owned by the recogniser's device state and used
// on the contact-frame thread only.
class MimicSession {
public:
    static constexpr double defaultGain = 3.0;

    // origin: the fingers' centroid where the swipe started; time: now, in seconds of the recogniser's clock.
    MimicSession(SwipeMimic& mimic, const MimicSwipeAction& action, Gesture swipe, NormalizedPoint origin,
                 double time);

    // Follows the fingers' centroid: the first update opens the dock swipe, every later one moves it.
    void update(NormalizedPoint centroid, double time);
    // All fingers lifted: closes the dock swipe with the last progress and velocity, when it was opened.
    void finish();

    bool began() const { return began_; }
    double progress() const { return progress_; }
    // Progress per second, smoothed.
    double velocity() const { return velocity_; }
    SwipeMimic::TemplateKey key() const { return key_; }

private:
    SwipeMimic& mimic_;
    MimicAxis axis_;
    double gain_;
    SwipeMimic::TemplateKey key_;
    NormalizedPoint origin_;
    bool began_ = false;
    double progress_ = 0;
    double velocity_ = 0;
    double lastTime_;
};

} // namespace fw

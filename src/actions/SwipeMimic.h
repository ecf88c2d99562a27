#pragma once

#include "platform/EventPoster.h"
#include "profiles/Gesture.h"
#include "profiles/MimicAxis.h"

#include <cstdint>

namespace fw {

// Posts the system's own dock swipe (desktop spaces horizontally, Mission Control vertically), as if the
// swipe were made on a trackpad. Every dock-swipe event goes to the login session, is followed by a plain
// gesture event, and both carry the mimic event marker so that the program's own suppression lets them pass.
// A dock-swipe event that cannot be made is skipped with its gesture event. Keeps no state: the
// contact-frame thread posts through it.
class SwipeMimic {
public:
    // Which recorded dock swipe the events copy.
    using TemplateKey = DockSwipeEvent::Motion;

    static constexpr std::int64_t phaseBegan = 1;
    static constexpr std::int64_t phaseChanged = 2;
    static constexpr std::int64_t phaseEnded = 4;

    explicit SwipeMimic(EventPoster& poster)
        : poster_(poster) {}

    // horizontal on the horizontal axis; on the vertical one verticalDown for a downward swipe, else
    // verticalUp.
    static TemplateKey templateKey(MimicAxis axis, Gesture swipe);

    // An opening or following step: the progress, without velocity.
    void post(std::int64_t phase, TemplateKey key, double progress);
    // The closing step: the final progress, with the velocity on both axes.
    void end(TemplateKey key, double progress, double velocity);

private:
    void post(const DockSwipeEvent& dock);

    EventPoster& poster_;
};

} // namespace fw

#pragma once

#include "gestureclips/ClipCatalogue.h"
#include "gestureclips/ClipStage.h"
#include "gestureclips/GestureMoment.h"

#include <functional>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// A clip's gesture from its first frame to its last: the hand rests off the surface at both ends, so the
// loop starts over without a jump.
struct GestureTimeline {
    ClipStage stage;
    double seconds = 0;
    std::function<GestureMoment(double seconds)> at;

    int frameCount() const;
    GestureMoment frame(int index) const {
        return at(static_cast<double>(index) / ClipStage::framesPerSecond);
    }
};

// The gesture a clip request shows, with the geometry and timing the recogniser asks for; an error for a
// kind or value there is no drawing for.
tl::expected<GestureTimeline, std::string> timelineFor(const ClipRequest& request);

} // namespace fw

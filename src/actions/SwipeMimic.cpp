#include "actions/SwipeMimic.h"

namespace fw {

SwipeMimic::TemplateKey SwipeMimic::templateKey(MimicAxis axis, Gesture swipe) {
    if (axis == MimicAxis::horizontal) {
        return TemplateKey::horizontal;
    }
    return swipe == Gesture::down ? TemplateKey::verticalDown : TemplateKey::verticalUp;
}

void SwipeMimic::post(std::int64_t phase, TemplateKey key, double progress) {
    post(DockSwipeEvent{key, phase, progress, 0, 0});
}

void SwipeMimic::end(TemplateKey key, double progress, double velocity) {
    post(DockSwipeEvent{key, phaseEnded, progress, velocity, velocity});
}

void SwipeMimic::post(const DockSwipeEvent& dock) {
    // A step that cannot be made (no recorded dock swipe to copy) is skipped whole: a gesture event on its
    // own would follow nothing. The swipe goes on with the next step.
    if (poster_.post({dock, kMimicEventMarker, PostedEvent::Location::session})) {
        poster_.post({GestureEvent{}, kMimicEventMarker, PostedEvent::Location::session});
    }
}

} // namespace fw

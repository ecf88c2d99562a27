#pragma once

#include "platform/MTTouch.h"
#include "profiles/ActionSpec.h"
#include "profiles/DeviceKind.h"
#include "profiles/Gesture.h"
#include "profiles/HUDConfig.h"
#include "profiles/MimicAxis.h"

#include <memory>
#include <optional>
#include <string>

namespace fw {

// A live reproduction of a system swipe that follows the fingers of one device until they lift.
class LiveSwipe {
public:
    virtual ~LiveSwipe() = default;
    // Each frame: the centroid of the counted fingers and the frame's time.
    virtual void update(MTPoint centroid, double at) = 0;
    // Whether an opening event has been requested; only then is the closing one due.
    virtual bool began() const = 0;
    // All fingers have lifted: posts the closing event.
    virtual void end() = 0;
};

// How a live reproduction starts: its template follows from the axis and, on the vertical axis, from the
// direction of the swipe that started it (down, or any other).
struct LiveSwipeStart {
    MimicAxis axis = MimicAxis::horizontal;
    double gain = 3.0;
    Gesture direction = Gesture::up;
    MTPoint origin; // the centroid where the swipe measurement began
    double at = 0;
    bool operator==(const LiveSwipeStart&) const = default;
};

// What the touch recogniser asks of the actions side. Every call comes with the recogniser's lock held, on
// the multitouch thread or the event-tap thread: each returns at once, queues slow work on the main queue,
// and never calls back into the recogniser.
class TouchActions {
public:
    virtual ~TouchActions() = default;
    // Shows the binding's on-screen message and queues the action.
    virtual void run(const ActionSpec& action, DeviceKind from, const std::optional<HUDConfig>& hud,
                     const std::string& triggerDescription) = 0;
    // The last counted finger of a device of this kind has lifted (the app switcher commits on it).
    virtual void allFingersLifted(DeviceKind kind) = 0;
    // The on-screen message of a binding that runs without run(): the live reproduction.
    virtual void showMessage(const std::optional<HUDConfig>& hud, const std::string& trigger,
                             const std::string& action) = 0;
    // Never null; the reproduction runs until the recogniser ends it.
    virtual std::unique_ptr<LiveSwipe> startLiveSwipe(const LiveSwipeStart& start) = 0;
};

} // namespace fw

#pragma once

#include "base/Clock.h"
#include "engine/TouchActivity.h"
#include "platform/InputEvent.h"

#include <cstdint>

namespace fw {

// While the user performs a bound multi-finger gesture, the system would answer the same fingers itself:
// dock swipes switch desktops, gesture events zoom, two fingers scroll. The suppressor drops those events
// while the recogniser reports a bound finger count down, and keeps dropping the rest of a sequence that
// began so: one latch per kind of sequence. A latch whose kind was last seen longer than latchTimeout ago
// is dropped before the next event of that kind is judged, so a lost end event cannot leave it set. It also
// hands the mouse buttons on: left-button presses and releases first to the recogniser, every button then
// to the mouse engine in force, whose answer it gives. Event-tap thread only: nothing is locked.
class Suppressor {
public:
    static constexpr double latchTimeout = 1.0;

    Suppressor(const Clock& clock, TouchActivity& touch);

    // Every event that is not a key, modifier or system-defined one: true when it is to be dropped. The
    // program's own reproduced swipes always pass.
    bool handle(const InputEvent& event);

    // Each rule answers whether the event is dropped. A scroll-wheel event with its scroll and momentum
    // phases; a dock-control event with its HID type, phase and motion (1: horizontal); a gesture event
    // with its HID type and phase (either 0: an unphased event).
    bool scroll(std::int64_t scrollPhase, std::int64_t momentumPhase);
    bool dock(std::int64_t hidType, std::int64_t phase, std::int64_t motion);
    bool gesture(std::int64_t hidType, std::int64_t phase);

private:
    static bool mouse(const InputEvent& event);
    // Clears the latch when its kind of event was last seen too long ago, and notes this event.
    void age(bool& latched, double& lastSeen);

    const Clock& clock_;
    TouchActivity& touch_;
    bool dockSwipeLatched_ = false;
    double dockLastSeen_ = 0;
    bool gestureLatched_ = false;
    double gestureLastSeen_ = 0;
    bool scrollLatched_ = false;
    double scrollLastSeen_ = 0;
    bool suppressMomentum_ = false; // the momentum events after a dropped scroll are dropped too
};

} // namespace fw

/*
 * Decides for each tapped event whether to suppress it. Mouse buttons go to the shared mouse
 * engine, after the recogniser has seen left clicks. Scrolls, dock swipes and gestures are judged
 * from the touch surfaces' current state, together with latches that carry a decision made at a
 * began phase through the phases that follow. Each latch is aged before use, so a latch whose end
 * phase never arrived lapses after latchTimeout without events of its kind.
 */
#include "engine/Suppressor.h"

#include "engine/EventConstants.h"
#include "engine/MouseEngine.h"

namespace fw {
namespace {

constexpr auto magicMouse = DeviceKind::magicMouse;
constexpr auto trackpad = DeviceKind::trackpad;
constexpr std::int64_t momentumEnded = 3;
constexpr std::int64_t horizontalMotion = 1;

bool ends(std::int64_t phase) {
    return phase == phaseEnded || phase == phaseCancelled;
}

} // namespace

Suppressor::Suppressor(const Clock& clock, TouchActivity& touch)
    : clock_(clock)
    , touch_(touch) {}

bool Suppressor::handle(const InputEvent& event) {
    // Events carrying the mimic marker are never suppressed and reach neither the recogniser nor
    // the mouse engine.
    if (event.sourceUserData == kMimicEventMarker) {
        return false;
    }
    switch (event.type) {
    case InputEventType::rightMouseDown:
    case InputEventType::rightMouseUp:
    case InputEventType::otherMouseDown:
    case InputEventType::otherMouseUp:
        return mouse(event);
    case InputEventType::leftMouseUp:
        if (!event.isSyntheticKey()) {
            touch_.clickRelease();
        }
        return mouse(event);
    case InputEventType::scrollWheel:
        return scroll(event.scrollPhase, event.swipeMotion); // a scroll's momentum phase shares the field
    case InputEventType::leftMouseDown:
        // A click the program posted itself (one the mouse engine held back and put back) was a physical
        // click of the touch surface once already; the recogniser must not count it twice.
        if (!event.isSyntheticKey()) {
            touch_.click(event.senderID);
        }
        return mouse(event);
    default:
        break;
    }
    // Only events that are not mouse buttons or scrolls get here.
    switch (event.systemEventType) {
    case cgsEventDockControl:
        return dock(event.gestureHIDType, event.gesturePhase, event.swipeMotion);
    case cgsEventGesture:
        return gesture(event.gestureHIDType, event.gesturePhase);
    default:
        return false;
    }
}

bool Suppressor::mouse(const InputEvent& event) {
    const auto engine = MouseEngine::shared(); // kept for this event, whatever a rewiring does meanwhile
    return engine && engine->handle(event);
}

// A gap longer than latchTimeout drops the latch before this event is judged; the time of last
// sight is updated on every call.
void Suppressor::age(bool& latched, double& lastSeen) {
    const double now = clock_.now();
    if (now - lastSeen > latchTimeout) {
        latched = false;
    }
    lastSeen = now;
}

bool Suppressor::scroll(std::int64_t scrollPhase, std::int64_t momentumPhase) {
    age(scrollLatched_, scrollLastSeen_);
    // Once armed, momentum is suppressed up to and including its ended phase, which disarms it.
    // Without arming, it is suppressed only while the Magic Mouse is touched.
    if (momentumPhase != 0) {
        if (!suppressMomentum_ && !touch_.active(magicMouse)) {
            return false;
        }
        suppressMomentum_ = momentumPhase != momentumEnded;
        return true;
    }
    if (scrollPhase == phaseBegan) {
        if (touch_.active(magicMouse)) {
            scrollLatched_ = true;
            return true;
        }
        // A scroll that begins unbound clears any momentum suppression left over, so its own
        // momentum passes through.
        scrollLatched_ = touch_.active(trackpad);
        if (!scrollLatched_) {
            suppressMomentum_ = false;
        }
        return scrollLatched_;
    }
    // A Magic Mouse touch that starts in the middle of a scroll latches the rest of that scroll.
    if (!scrollLatched_ && !touch_.active(magicMouse)) {
        return false;
    }
    scrollLatched_ = true;
    // The ended or cancelled phase is still suppressed, and it arms momentum suppression for the
    // tail that follows.
    if (ends(scrollPhase)) {
        scrollLatched_ = false;
        suppressMomentum_ = true;
    }
    return true;
}

bool Suppressor::dock(std::int64_t hidType, std::int64_t phase, std::int64_t motion) {
    if (hidType != hidEventTypeDockSwipe) {
        return false;
    }
    age(dockSwipeLatched_, dockLastSeen_);
    // A horizontal dock swipe needs the surface to want horizontal capture as well; for other
    // motion, suppression or activity alone decides.
    const bool horizontal = motion == horizontalMotion;
    bool mouse = touch_.suppressing(magicMouse);
    if (mouse && horizontal) {
        mouse = touch_.horizontal(magicMouse);
    }
    bool pad = touch_.active(trackpad);
    if (pad && horizontal) {
        pad = touch_.horizontal(trackpad);
    }
    if (phase == phaseBegan) {
        dockSwipeLatched_ = mouse || pad;
        return dockSwipeLatched_;
    }
    // The trackpad counts only at the beginning: a dock swipe that began unbound runs to its end.
    if (!mouse && !dockSwipeLatched_) {
        return false;
    }
    // The latch holds until the ended or cancelled phase, which is itself suppressed.
    dockSwipeLatched_ = !ends(phase);
    return true;
}

bool Suppressor::gesture(std::int64_t hidType, std::int64_t phase) {
    // Events without a HID type or phase are suppressed while any suppression state holds, and
    // they neither age nor change the latches.
    if (hidType == 0 || phase == 0) {
        return touch_.suppressing(magicMouse) || touch_.active(trackpad) || dockSwipeLatched_ ||
               gestureLatched_;
    }
    age(gestureLatched_, gestureLastSeen_);
    if (phase == phaseBegan) {
        gestureLatched_ = touch_.suppressing(magicMouse) || touch_.active(trackpad);
        return gestureLatched_;
    }
    if (!gestureLatched_ && !touch_.suppressing(magicMouse)) {
        return false;
    }
    // As with dock swipes, the latch lasts through the final phase, and that phase is suppressed
    // too.
    gestureLatched_ = !ends(phase);
    return true;
}

} // namespace fw

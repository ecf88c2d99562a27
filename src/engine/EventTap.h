#pragma once

#include "actions/AppSwitcher.h"
#include "actions/DebugTrace.h"
#include "base/Executor.h"
#include "engine/Suppressor.h"
#include "engine/TouchActivity.h"
#include "platform/InputEvent.h"
#include "platform/InputTap.h"
#include "platform/Permissions.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace fw {

// The one active tap at the head of the session, through which every keyboard, mouse-button, scroll and
// system-gesture event passes. Its callback answers for each event, synchronously on the "event-tap" loop,
// whether it goes on or is dropped; it does not decide itself but routes: key events to the key engine in
// force (a Tab key-down to the app switcher first), everything else to the suppressor. With "--debug" it
// traces the gesture and scroll events it sees.
//
// The tap is created once, on the first start at which the program is trusted, and kept for the life of the
// process; the engine enables and disables it. Main thread, but for route().
class EventTap {
public:
    struct Services {
        InputTap& taps;
        const Permissions& permissions;
        Executor& loop; // the "event-tap" loop, where route() runs
        AppSwitcher& appSwitcher;
        Suppressor& suppressor;
        TouchActivity& touch; // asked by the trace only
        DebugTrace& trace;
    };

    // Keys, mouse buttons, the modifier keys, system-defined events, the scroll wheel, gestures and dock
    // control.
    static constexpr std::uint64_t mask =
        eventMask({InputEventType::leftMouseDown, InputEventType::leftMouseUp, InputEventType::rightMouseDown,
                   InputEventType::rightMouseUp, InputEventType::keyDown, InputEventType::keyUp,
                   InputEventType::flagsChanged, InputEventType::systemDefined, InputEventType::scrollWheel,
                   InputEventType::otherMouseDown, InputEventType::otherMouseUp, InputEventType::gesture,
                   InputEventType::dockControl});
    static_assert(mask == 0x6640'5C1E);

    explicit EventTap(Services services);

    // Creates the tap unless it exists, and only while the program is trusted; true when it exists.
    bool create();
    bool exists() const { return handle_ != nullptr; }
    // Nothing without a tap.
    void setEnabled(bool enabled);
    // What the bindings may drop, kept for a tap made later; every wiring tells it again.
    void setSwallowable(const InputTap::Swallowable& swallowable);

    // Event-tap loop: true when the event is to be dropped. It never changes an event it passes on.
    bool route(const InputEvent& event);

private:
    bool routeKey(const InputEvent& event) const;
    // The "[tap]" line of a gesture, dock-control or scroll event.
    void trace(const InputEvent& event, bool suppressed);

    Services services_;
    // Set once by create(), before the tap can deliver anything, and kept.
    std::unique_ptr<InputTap::Handle> handle_;
    std::mutex enableLock_; // guards wanted_, swallowable_ and the tap's enabling, so a stop never loses to a
                            // re-enable
    // Whether the engine wants the tap on: the system turning it off is undone only then.
    bool wanted_ = false;
    InputTap::Swallowable swallowable_;
};

} // namespace fw

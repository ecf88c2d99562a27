/*
 * Keeps each posted event in a vector guarded by lock_, after journalling it with a one-line text
 * form built by describe. When the journal reports a failure, the event is not kept and post
 * answers false.
 */
#include "platform/fake/FakeEventPoster.h"

#include "base/Overloaded.h"

#include <fmt/format.h>

namespace fw {

namespace {

const char* phase(bool down) {
    return down ? "down" : "up";
}

// Formats one line per event kind, with flags and data1 in hex. A keyboard event reads "key 36
// down flags=0x120000", and a gesture carries only its kind.
std::string describe(const PostedEvent& event) {
    std::string text = std::visit(
        Overloaded{
            [](const KeyboardEvent& key) {
                return fmt::format("key {} {} flags={:#x}", key.keyCode, phase(key.down), key.flags);
            },
            [](const MouseButtonEvent& mouse) {
                return fmt::format("mouse {} {} {},{} flags={:#x} clicks={}", mouse.button, phase(mouse.down),
                                   mouse.location.x, mouse.location.y, mouse.flags, mouse.clickState);
            },
            [](const SystemDefinedEvent& system) {
                return fmt::format("system {} flags={:#x} data1={:#x} data2={}", system.subtype,
                                   system.modifierFlags, system.data1, system.data2);
            },
            [](const DockSwipeEvent& dock) {
                return fmt::format("dock {} phase={} progress={} velocity={},{}", toString(dock.motion),
                                   dock.phase, dock.progress, dock.velocityX, dock.velocityY);
            },
            [](const GestureEvent&) { return std::string("gesture"); },
        },
        event.kind);
    // The marker is appended only when non-zero, and the location only when it is session, so
    // plain events keep short entries.
    if (event.sourceUserData != 0) {
        text += fmt::format(" marker={:#x}", event.sourceUserData);
    }
    if (event.location == PostedEvent::Location::session) {
        text += " at=session";
    }
    return "post " + text;
}

} // namespace

std::vector<PostedEvent> FakeEventPoster::posted() const {
    std::lock_guard guard(lock_);
    return posted_;
}

bool FakeEventPoster::post(const PostedEvent& event) {
    // Journalled outside lock_. A failure returns false and leaves posted_ unchanged.
    if (journal_.record(describe(event))) {
        return false;
    }
    std::lock_guard guard(lock_);
    posted_.push_back(event);
    return true;
}

} // namespace fw

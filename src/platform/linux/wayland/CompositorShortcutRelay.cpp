/*
 * Sits between the input taps and the compositor's shortcuts. It registers the swallowable chords
 * with the compositor, and for each key press the taps let through that matches one, it posts the
 * press again while the compositor lifts that shortcut. Each posted press gets a matching release
 * in releases_, keyed by device and key code, which is sent when the person lets go or the device
 * closes. When the compositor cannot take a press of a held key, the press is parked in heldBack_
 * and posted down and up together at release.
 */
#include "platform/linux/wayland/CompositorShortcutRelay.h"

#include "platform/linux/evdev/SwallowablePress.h"

#include <algorithm>

namespace fw {

namespace {

// The event that posts a reported key press again, down or up; none for what is not a key.
std::optional<PostedEvent> postedKey(const InputEvent& press, bool down) {
    if (press.type == InputEventType::keyDown) {
        return PostedEvent{KeyboardEvent{static_cast<std::uint16_t>(press.keyCode), down, press.flags},
                           kSyntheticKeyMarker};
    }
    if (press.type == InputEventType::systemDefined) {
        // A media key's state is data1's second byte: 0x0A pressed, 0x0B released.
        const std::int64_t data1 = down ? press.data1 : (press.data1 | 0x100) & ~std::int64_t{1};
        return PostedEvent{
            SystemDefinedEvent{.subtype = press.subtype, .modifierFlags = press.flags, .data1 = data1},
            kSyntheticKeyMarker};
    }
    return std::nullopt;
}

} // namespace

CompositorShortcutRelay::CompositorShortcutRelay(CompositorShortcuts& shortcuts, EventPoster& poster,
                                                 HeldKeys& held)
    : shortcuts_(shortcuts)
    , poster_(poster)
    , held_(held) {}

CompositorShortcutRelay::~CompositorShortcutRelay() {
    // Any key still posted down is let up first, and the compositor's registrations are cleared
    // only if some were made.
    for (const auto& [key, release] : releases_) {
        poster_.post(release);
    }
    if (!registered_.empty()) {
        shortcuts_.setSwallowed({});
    }
}

void CompositorShortcutRelay::deviceOpened(const InputDeviceNode&, int) {}

void CompositorShortcutRelay::deviceClosed(const InputDeviceNode& device) {
    held_.forget(device.registryID);
    // Entries are keyed by (device, code). Everything of the closed device is dropped, and its
    // posted presses are released so that none stays down.
    std::erase_if(heldBack_, [&](const auto& entry) { return entry.first.first == device.registryID; });
    for (auto it = releases_.begin(); it != releases_.end();) {
        if (it->first.first == device.registryID) {
            poster_.post(it->second);
            it = releases_.erase(it);
        } else {
            ++it;
        }
    }
}

void CompositorShortcutRelay::swallowableChanged(const InputTap::Swallowable& swallowable) {
    if (swallowable.keys != registered_) {
        registered_ = swallowable.keys;
        shortcuts_.setSwallowed(registered_);
    }
}

void CompositorShortcutRelay::layoutChanged() {
    shortcuts_.layoutChanged();
}

bool CompositorShortcutRelay::holds(const InputDeviceNode& device) const {
    // Only keyboards are held, and only while some chord is registered.
    return device.keys && !registered_.empty();
}

void CompositorShortcutRelay::passed(const InputDeviceNode& device, const input_event& event,
                                     const std::optional<InputEvent>& reported, bool swallowed) {
    if (event.type != EV_KEY || event.value == 2) {
        return; // a repeat: the window in front repeats a key itself
    }
    const bool down = event.value != 0;
    // Every press and release is noted in held_ first, swallowed ones included.
    held_.note(device.registryID, event.code, down);
    const HeldKey key{device.registryID, event.code};
    // Only presses the tap let through and could report are posted again; a swallowed press is
    // not.
    if (down && !swallowed && reported) {
        postOn(key, *reported);
    } else if (!down) {
        letUp(key);
    }
}

void CompositorShortcutRelay::postOn(const HeldKey& key, const InputEvent& press) {
    const auto chord = swallowablePress(press);
    const auto posted = postedKey(press, true);
    // A press is posted again only when it forms a registered chord and can be turned into a
    // posted event.
    if (!chord || !posted || std::find(registered_.begin(), registered_.end(), *chord) == registered_.end()) {
        return;
    }
    if (!shortcuts_.takesPressOfHeldKey()) {
        // A later press of the same key replaces the parked one.
        heldBack_.insert_or_assign(key, press);
        return;
    }
    // The release is kept only when withLifted returns true, so letUp sends no release for a press
    // it does not count as posted.
    if (shortcuts_.withLifted(*chord, [&] { poster_.post(*posted); })) {
        releases_.insert_or_assign(key, *postedKey(press, false));
    }
}

void CompositorShortcutRelay::letUp(const HeldKey& key) {
    if (const auto found = releases_.find(key); found != releases_.end()) {
        poster_.post(found->second);
        releases_.erase(found);
        return;
    }
    const auto found = heldBack_.find(key);
    if (found == heldBack_.end()) {
        return;
    }
    const InputEvent press = found->second;
    heldBack_.erase(found);
    // The person's release reached the compositor as it reached this tap, ahead of the lift's round trip:
    // the key is up there, and the press goes in.
    shortcuts_.withLifted(*swallowablePress(press), [&] {
        poster_.post(*postedKey(press, true));
        poster_.post(*postedKey(press, false));
    });
}

} // namespace fw

/*
 * Turns raw events into key transitions and collects them into a recording of keystrokes timed
 * from the first press. keyTransition() drops auto-repeats and flag changes that are not modifier
 * keys, then the caller passes each transition to add(). openDowns_ pairs each release with its
 * key's latest open press. clear() starts the recording over.
 */
#include "engine/KeystrokeRecording.h"

#include "engine/ConsumerKey.h"
#include "engine/KeyEngine.h"

#include <cmath>

namespace fw {

namespace {

// In the order a key-sequence file lists them.
std::optional<std::vector<ModifierName>> modifierNames(std::uint64_t flags) {
    // No modifiers gives none rather than an empty list.
    std::vector<ModifierName> names;
    for (const auto name :
         {ModifierName::command, ModifierName::shift, ModifierName::control, ModifierName::option}) {
        if ((flags & modifierFlag(name)) != 0) {
            names.push_back(name);
        }
    }
    if (names.empty()) {
        return std::nullopt;
    }
    return names;
}

} // namespace

std::optional<KeyTransition> keyTransition(const InputEvent& event) {
    const std::uint64_t held = event.flags & ModifierFlags::primaryMask;
    switch (event.type) {
    case InputEventType::systemDefined: {
        const auto media =
            ConsumerKey::decode(static_cast<std::int64_t>(event.type), event.subtype, event.data1);
        // Repeated media-key presses are dropped, like keyboard auto-repeats.
        if (!media || media->isRepeat) {
            return std::nullopt;
        }
        return KeyTransition{media->code, media->isDown, held};
    }
    case InputEventType::keyDown:
    case InputEventType::keyUp:
        if (event.autorepeat) {
            return std::nullopt;
        }
        return KeyTransition{event.keyCode, event.type == InputEventType::keyDown, held};
    case InputEventType::flagsChanged: {
        // A modifier key's own keystroke does not list itself as held: Shift alone has no modifiers.
        const auto bit = KeyEngine::modifierBit(event.keyCode);
        if (!bit) {
            return std::nullopt;
        }
        // As in KeyEngine::handle(), the bit's state after the change gives the direction, and the
        // key's own bit is cleared from the modifiers.
        return KeyTransition{event.keyCode, (event.flags & *bit) != 0, held & ~*bit};
    }
    default:
        return std::nullopt;
    }
}

double millisecondTime(double seconds) {
    // For example, 1.23449 s gives 1234.49, which rounds to 1234 and returns 1.234.
    return std::round(seconds * 1000) / 1000;
}

std::optional<double> KeystrokeRecording::add(const KeyTransition& key, double now) {
    if (!t0_) {
        // A release before any press neither starts the clock nor records anything.
        if (!key.down) {
            return std::nullopt;
        }
        t0_ = now;
    }
    // For example, a first press at now = 10.0 sets t0_ and gets 0. A release at 10.1234 gets
    // 0.123.
    const double t = millisecondTime(now - *t0_);
    if (!key.down) {
        // A release with no open press of its key still returns its time but changes nothing.
        if (const auto open = openDowns_.find(key.code); open != openDowns_.end()) {
            keystrokes_[open->second].upAt = t;
            openDowns_.erase(open);
        }
        return t;
    }
    // A press of a key still open (its release was lost) starts a new keystroke; the old one stays open.
    openDowns_[key.code] = keystrokes_.size();
    keystrokes_.push_back({key.code, modifierNames(key.modifiers), t, std::nullopt, true});
    return t;
}

void KeystrokeRecording::clear() {
    // With t0_ cleared, the next press restarts timing at 0.
    t0_.reset();
    keystrokes_.clear();
    openDowns_.clear();
}

} // namespace fw

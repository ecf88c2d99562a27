#pragma once

#include "platform/InputEvent.h"
#include "profiles/KeySequenceDefinition.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace fw {

// A key going down or up, as the recorders of key sequences see it.
struct KeyTransition {
    std::int64_t code = 0; // a key code, or kMediaKeyCodeBase plus a media key's type
    bool down = false;
    std::uint64_t modifiers = 0; // the command, shift, control and option flags held, the key's own left out
};

// The transition an event makes: key downs and ups, media keys and modifier keys. None for repeats, caps
// lock, the function key and every other event.
std::optional<KeyTransition> keyTransition(const InputEvent& event);

// Seconds to the nearest millisecond, halves away from zero.
double millisecondTime(double seconds);

// The keystrokes of one recording, timed from its first press. A release before that press is no part of it;
// a release pairs with the latest open press of its key.
class KeystrokeRecording {
public:
    // The transition's time in the recording, or none when it is ignored (a release before the first press).
    std::optional<double> add(const KeyTransition& key, double now);
    void clear();
    bool started() const { return t0_.has_value(); }
    const std::vector<SequenceKeystroke>& keystrokes() const { return keystrokes_; }

private:
    std::optional<double> t0_;
    std::vector<SequenceKeystroke> keystrokes_;
    // Index in keystrokes_ of each key whose release has not been seen yet.
    std::map<std::int64_t, std::size_t> openDowns_;
};

} // namespace fw

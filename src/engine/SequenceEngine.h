#pragma once

#include "engine/SequenceMatcher.h"
#include "profiles/ActionSpec.h"
#include "profiles/HUDConfig.h"
#include "profiles/KeyPhase.h"
#include "profiles/KeySequenceDefinition.h"
#include "profiles/ProfileBinding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Recognises the key sequences of one key engine. It only watches: it never swallows an event and never
// changes the key engine's answer; it hands back what completed and the key engine logs and runs it.
// Runs on the "event-tap" thread only, one event at a time; nothing is locked.
class SequenceEngine {
public:
    // One loaded key-sequence binding.
    struct Entry {
        KeySequenceDefinition definition;
        SequenceMatcher matcher;
        const ProfileBinding* binding = nullptr; // never null: its action and message
        std::optional<std::string> deviceKey;    // match key of the trigger's keyboard; absent = any keyboard
    };

    // A sequence completed by a key event.
    struct Completed {
        std::string name;
        ActionSpec action;
        std::optional<HUDConfig> hud;
        bool operator==(const Completed&) const = default;
    };

    // Adds a binding after those already added, with a matcher at rest. The engine refers to the binding,
    // which outlives it, for its action and message.
    void add(KeySequenceDefinition definition, const ProfileBinding& binding,
             std::optional<std::string> deviceKey);

    // A key-down or key-up that is not an auto-repeat: an ordinary key, a media key, or a modifier key
    // pressed or released. `flags` are the event's primary modifiers; `at` the event time in seconds;
    // `deviceKey` the sending keyboard's match key, absent when it could not be identified. Returns the
    // sequences it completed, in the order they were added; usually none.
    std::vector<Completed> feed(KeyPhase phase, std::int64_t keyCode, std::uint64_t flags, double at,
                                std::optional<std::string_view> deviceKey);

private:
    std::vector<Entry> entries_;
    // The last key-down of any key from any keyboard, for the quiet time before a sequence's first keystroke.
    std::optional<double> lastKeyDownTime_;
};

} // namespace fw

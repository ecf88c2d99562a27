#pragma once

#include "profiles/ActionSpec.h"
#include "profiles/HUDConfig.h"
#include "profiles/KeyPhase.h"
#include "profiles/TriggerSpec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// One key-press binding compiled for the event path: built once per wiring, compared against every key-down.
struct KeyPressBinding {
    std::int64_t keyCode = 0;
    std::uint64_t modifiers = 0;         // event flags, compared with the event's primary modifiers exactly
    std::optional<std::string> bundleID; // the application that must be frontmost; absent: any
    ActionSpec action;
    std::optional<HUDConfig> hud;
    std::string label; // "Ctrl+Shift+K": the trigger description of the action and the name in log lines
    std::optional<KeyPhase> firesOn;
    bool suppress = true;
    bool repeatWhenHeld = false;
    std::optional<std::string> deviceKey; // match key of the one keyboard it listens to; absent: any

    static KeyPressBinding from(const KeyPressTrigger& trigger, const ActionSpec& action,
                                const std::optional<HUDConfig>& hud);

    // A binding without a phase whose action posts a key mirrors that key: the bound key held down holds the
    // posted key down. Nothing for any other binding.
    const PressKeyAction* mirroredKey() const;
};

// The display name of a key code: a keyboard key's name, "key " and the code for a key without one, a media
// key's name, or "media key " and its system key type.
std::string keyName(std::int64_t keyCode);

} // namespace fw

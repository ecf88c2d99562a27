#pragma once

#include "profiles/ActionSpec.h"
#include "profiles/HUDConfig.h"
#include "profiles/KeyPhase.h"
#include "profiles/ProfileBinding.h"
#include "profiles/TriggerSpec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// One key-press binding compiled for the event path: built once per wiring, compared against every key-down.
// It holds only what the comparison needs and refers to the merged binding it was made from for the rest, so
// that wiring a large profile copies no actions; whoever holds it keeps those bindings alive.
struct KeyPressBinding {
    std::int64_t keyCode = 0;
    std::uint64_t modifiers = 0; // event flags, compared with the event's primary modifiers exactly
    std::optional<KeyPhase> firesOn;
    bool suppress = true;
    bool repeatWhenHeld = false;
    std::optional<std::string> deviceKey; // match key of the one keyboard it listens to; absent: any

    static KeyPressBinding from(const KeyPressTrigger& trigger, const ProfileBinding& binding);

    const ActionSpec& action() const { return binding_->action; }
    const std::optional<HUDConfig>& hud() const { return binding_->hud; }
    // The application that must be frontmost; absent: any.
    const std::optional<std::string>& bundleID() const { return trigger_->app; }
    // "Ctrl+Shift+K": the trigger description of the action and the name in log lines. Made when shown.
    std::string label() const;

    // A binding without a phase whose action posts a key mirrors that key: the bound key held down holds the
    // posted key down. Nothing for any other binding.
    const PressKeyAction* mirroredKey() const;

private:
    const KeyPressTrigger* trigger_ = nullptr; // never null; inside *binding_
    const ProfileBinding* binding_ = nullptr;  // never null
};

// The display name of a key code: a keyboard key's name, "key " and the code for a key without one, a media
// key's name, or "media key " and its system key type.
std::string keyName(std::int64_t keyCode);

} // namespace fw

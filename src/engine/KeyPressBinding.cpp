#include "engine/KeyPressBinding.h"

#include "profiles/KeyNames.h"
#include "profiles/ModifierSymbols.h"
#include "engine/ConsumerKey.h"

#include <span>

namespace fw {

KeyPressBinding KeyPressBinding::from(const KeyPressTrigger& trigger, const ActionSpec& action,
                                      const std::optional<HUDConfig>& hud) {
    KeyPressBinding binding;
    binding.keyCode = trigger.keyCode;
    binding.modifiers = modifierFlags(trigger.modifiers);
    binding.bundleID = trigger.app;
    binding.action = action;
    binding.hud = hud;
    binding.label = modifierSymbols(std::span(trigger.modifiers)) + keyName(trigger.keyCode);
    binding.firesOn = trigger.on;
    binding.suppress = trigger.suppress.value_or(true);
    binding.repeatWhenHeld = trigger.repeatWhenHeld.value_or(false);
    if (trigger.sourceDevice) {
        binding.deviceKey = trigger.sourceDevice->matchKey();
    }
    return binding;
}

const PressKeyAction* KeyPressBinding::mirroredKey() const {
    return firesOn ? nullptr : std::get_if<PressKeyAction>(&action.kind);
}

std::string keyName(std::int64_t keyCode) {
    if (keyCode >= ConsumerKey::codeBase) {
        return ConsumerKey::name(keyCode);
    }
    const auto& names = KeyNames::names();
    const auto found = names.find(keyCode);
    return found != names.end() ? std::string(found->second) : "key " + std::to_string(keyCode);
}

} // namespace fw

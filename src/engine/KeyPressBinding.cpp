/*
 * Compiles one key-press trigger into the fields the event path compares, keeping pointers to the
 * trigger and its merged binding for everything else. It also makes display names for the key
 * codes in labels and log lines.
 */
#include "engine/KeyPressBinding.h"

#include "engine/ConsumerKey.h"
#include "platform/KeyNames.h"
#include "profiles/ModifierSymbols.h"

#include <span>

namespace fw {

KeyPressBinding KeyPressBinding::from(const KeyPressTrigger& trigger, const ProfileBinding& binding) {
    KeyPressBinding press;
    press.keyCode = trigger.keyCode;
    press.modifiers = modifierFlags(trigger.modifiers);
    press.firesOn = trigger.on;
    // Unless the trigger says otherwise, a binding drops its key and does not repeat.
    press.suppress = trigger.suppress.value_or(true);
    press.repeatWhenHeld = trigger.repeatWhenHeld.value_or(false);
    if (trigger.sourceDevice) {
        press.deviceKey = trigger.sourceDevice->matchKey();
    }
    press.trigger_ = &trigger;
    press.binding_ = &binding;
    return press;
}

std::string KeyPressBinding::label() const {
    return modifierSymbols(std::span(trigger_->modifiers)) + keyName(keyCode);
}

const PressKeyAction* KeyPressBinding::mirroredKey() const {
    // Any set phase, even key-down, rules out mirroring.
    return firesOn ? nullptr : std::get_if<PressKeyAction>(&action().kind);
}

std::string keyName(std::int64_t keyCode) {
    if (keyCode >= ConsumerKey::codeBase) {
        return ConsumerKey::name(keyCode);
    }
    const auto& names = KeyNames::names();
    const auto found = names.find(keyCode);
    // A code missing from the name table, such as 200, gives "key 200".
    return found != names.end() ? std::string(found->second) : "key " + std::to_string(keyCode);
}

} // namespace fw

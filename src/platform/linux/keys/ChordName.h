#pragma once

#include "platform/InputTap.h"

#include <string>

namespace fw {

// A chord as the editor names it, for the log: the modifier keys' names, then the key's ("Ctrl+=" where a
// German keyboard types ´), or its code where it has no name.
std::string keyChordName(const InputTap::Swallowable::Press& key);
// A click with its modifiers: "Ctrl+Right button".
std::string buttonChordName(const InputTap::Swallowable::Press& button);

} // namespace fw

#pragma once

#include "platform/InputTap.h"
#include "platform/linux/keys/KeyPlaces.h"

#include <optional>
#include <string>

namespace fw {

// A key press as GNOME Shell names an accelerator: "<Control><Alt>m", by the symbol the desktop's layout
// (keysymAt) types at the key's place where the program reads the key by its place (keysymOfKeyAtPlace).
// None for a key without a symbol here.
std::optional<std::string> gnomeAccelerator(const InputTap::Swallowable::Press& press,
                                            const KeysymAt& keysymAt);

} // namespace fw

#pragma once

#include "platform/InputTap.h"

#include <optional>

namespace fw {

// A reported press as a binding names it: a key code (media keys above kMediaKeyCodeBase) or a button
// number, with its modifier flags; none for every other event.
std::optional<InputTap::Swallowable::Press> swallowablePress(const InputEvent& event);

} // namespace fw

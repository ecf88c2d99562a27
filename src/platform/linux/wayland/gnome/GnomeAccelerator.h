#pragma once

#include "platform/InputTap.h"

#include <optional>
#include <string>

namespace fw {

// A key press as GNOME Shell names an accelerator: "<Control><Alt>m". None for a key without a symbol here.
std::optional<std::string> gnomeAccelerator(const InputTap::Swallowable::Press& press);

} // namespace fw

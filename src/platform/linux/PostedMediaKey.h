#pragma once

#include "platform/PostedEvent.h"

#include <cstdint>
#include <optional>

namespace fw {

// The XF86 key a posted media-key event presses or lets go, as both ways of posting type it.
struct PostedMediaKey {
    std::uint32_t keysym = 0;
    bool down = false;
};

// None for an event that names no press or release of a media key, or a key type without a symbol here.
std::optional<PostedMediaKey> postedMediaKey(const SystemDefinedEvent& media);

} // namespace fw

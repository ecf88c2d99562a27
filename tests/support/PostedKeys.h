#pragma once

#include "platform/EventPoster.h"

#include <cstdint>

namespace fw {

// Posts a press or release of a key (in the program's key codes) with its modifier flags, as an action does.
inline bool postKey(EventPoster& poster, std::int64_t code, bool down, std::uint64_t flags = 0) {
    return poster.post({KeyboardEvent{static_cast<std::uint16_t>(code), down, flags}, kSyntheticKeyMarker});
}

// Posts a key's press and its release.
inline bool postTyped(EventPoster& poster, std::int64_t code, std::uint64_t flags = 0) {
    return postKey(poster, code, true, flags) && postKey(poster, code, false, flags);
}

} // namespace fw

#pragma once

#include "platform/InputEvent.h"
#include "platform/PostedEvent.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw::ConsumerKey {

// Media and system keys (volume, brightness, play/pause, eject, keyboard light, ...) as key codes.
inline constexpr std::int64_t codeBase = kMediaKeyCodeBase;

// One press or release of a media key.
struct Event {
    std::int64_t code = 0; // codeBase + the system key type
    bool isDown = false;   // a press; false for a release
    bool isRepeat = false; // an automatic repeat of a held key
    bool operator==(const Event&) const = default;
};

// Reads a media key from the fields of a system-defined event: its event type, its subtype and its first data
// word. Anything that is not a media key press or release (including the power key) gives nothing.
std::optional<Event> decode(std::int64_t eventType, std::int64_t subtype, std::int64_t data1);

// The system-defined event that presses (down) or releases a media key of the given system key type, the
// form decode() reads. `fine` adds shift and option, with which the system moves volume and brightness in
// quarter steps.
SystemDefinedEvent encode(std::int64_t keyType, bool down, bool fine);

// Display names by system key type (not by code). Readable from any thread.
const std::map<std::int64_t, std::string_view>& names();

// The display name of a media key code, or "media key " and the key type for a type without a name.
std::string name(std::int64_t code);

} // namespace fw::ConsumerKey

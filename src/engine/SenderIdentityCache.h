#pragma once

#include "platform/DeviceRegistry.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace fw {

// From an input event's sender id to the match key of the device that sent it. The registry lookup sits in
// the path of key presses and clicks, so each owner (key engine, mouse engine, the recogniser's clicks)
// remembers the devices it resolved: at most maxEntries, the oldest forgotten first. Failed lookups are not
// remembered, so a device that cannot be resolved is looked up again at each event. No lock: each instance
// is used from one thread at a time.
class SenderIdentityCache {
public:
    static constexpr std::size_t maxEntries = 64;

    explicit SenderIdentityCache(DeviceRegistry& registry)
        : registry_(registry) {}

    // None for sender id 0 (without a lookup), for an entry that has gone, and for a device without an
    // identity.
    std::optional<std::string> matchKey(std::uint64_t senderID);

private:
    DeviceRegistry& registry_;
    std::map<std::uint64_t, std::string> cache_;
    std::deque<std::uint64_t> insertionOrder_; // the keys of cache_, oldest first
};

} // namespace fw

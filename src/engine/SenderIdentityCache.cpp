/*
 * Serves repeated sender ids from the cache and resolves new ones through the registry,
 * remembering only successful lookups.
 */
#include "engine/SenderIdentityCache.h"

#include "engine/DeviceIdentity.h"

namespace fw {

std::optional<std::string> SenderIdentityCache::matchKey(std::uint64_t senderID) {
    if (senderID == 0) {
        return std::nullopt;
    }
    if (const auto found = cache_.find(senderID); found != cache_.end()) {
        return found->second;
    }
    const auto ref = DeviceIdentity::resolve(registry_, senderID);
    if (!ref) {
        return std::nullopt;
    }
    // Eviction follows insertion order, not use: at 64 entries, a newly resolved device evicts the
    // oldest one, however often that one was hit.
    if (insertionOrder_.size() >= maxEntries) {
        cache_.erase(insertionOrder_.front());
        insertionOrder_.pop_front();
    }
    insertionOrder_.push_back(senderID);
    return cache_[senderID] = ref->matchKey();
}

} // namespace fw

/*
 * Holds registry entries by id in a map under lock_; add overwrites any entry with the same id,
 * and every lookup is journalled before the map is read.
 */
#include "platform/fake/FakeDeviceRegistry.h"

#include <fmt/format.h>

namespace fw {

void FakeDeviceRegistry::add(std::uint64_t registryID, RegistryDeviceProperties properties) {
    std::lock_guard guard(lock_);
    entries_[registryID] = std::move(properties);
}

void FakeDeviceRegistry::remove(std::uint64_t registryID) {
    std::lock_guard guard(lock_);
    entries_.erase(registryID);
}

std::optional<RegistryDeviceProperties> FakeDeviceRegistry::properties(std::uint64_t registryID) {
    // A matching failure rule answers none even for an entry that is present; the journal is
    // written before lock_ is taken.
    if (journal_.record(fmt::format("registry.properties {}", registryID))) {
        return std::nullopt;
    }
    std::lock_guard guard(lock_);
    const auto found = entries_.find(registryID);
    return found == entries_.end() ? std::nullopt : std::optional(found->second);
}

} // namespace fw

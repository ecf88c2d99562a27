#pragma once

#include "platform/DeviceRegistry.h"
#include "platform/fake/FakeJournal.h"

#include <map>
#include <mutex>

namespace fw {

// Registry entries a test plugs in and out. Lookups are journalled as "registry.properties <id>"; a failing
// one answers none, as for an entry that has gone.
class FakeDeviceRegistry : public DeviceRegistry {
public:
    explicit FakeDeviceRegistry(FakeJournal& journal)
        : journal_(journal) {}

    void add(std::uint64_t registryID, RegistryDeviceProperties properties);
    void remove(std::uint64_t registryID);

    std::optional<RegistryDeviceProperties> properties(std::uint64_t registryID) override;

private:
    FakeJournal& journal_;
    mutable std::mutex lock_; // guards entries_: lookups come from the engine's threads
    std::map<std::uint64_t, RegistryDeviceProperties> entries_;
};

} // namespace fw

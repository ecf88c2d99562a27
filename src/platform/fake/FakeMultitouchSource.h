#pragma once

#include "platform/MultitouchSource.h"
#include "platform/fake/FakeJournal.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fw {

struct FakeMultitouchDeviceSpec {
    std::optional<std::int64_t> familyID{}; // none: the family cannot be read
    std::optional<std::uint64_t> registryID{};
};

// Multitouch devices a test attaches and touches. Calls are journalled as "multitouch.list",
// "multitouch.family <device>", "multitouch.registryID <device>", "multitouch.callback <device>",
// "multitouch.start <device>" and "multitouch.stop <device>"; a failing list, family or registry id answers
// none, and any other failing call changes nothing.
class FakeMultitouchSource : public MultitouchSource {
public:
    explicit FakeMultitouchSource(FakeJournal& journal)
        : journal_(journal) {}

    // Attaches a device; handles are 1, 2, … in the order added.
    MultitouchDevice add(FakeMultitouchDeviceSpec spec);
    bool isStarted(MultitouchDevice device) const;
    // Hands a frame to the device's callback on the calling thread, as the device would while started;
    // false when the device is stopped or has no callback.
    bool touch(MultitouchDevice device, const std::vector<MTTouch>& touches, double timestamp = 0,
               std::int32_t frame = 0);

    std::optional<std::vector<MultitouchDevice>> deviceList() override;
    std::optional<std::int64_t> familyID(MultitouchDevice device) override;
    std::optional<std::uint64_t> registryID(MultitouchDevice device) override;
    void setContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) override;
    void start(MultitouchDevice device) override;
    void stop(MultitouchDevice device) override;

private:
    struct Device {
        FakeMultitouchDeviceSpec spec;
        ContactFrameCallback callback;
        bool started = false;
    };

    // A journalled read of the device's spec; none when the call fails or the device is unknown.
    template <class T>
    std::optional<T> specValue(std::string entry, MultitouchDevice device,
                               std::optional<T> FakeMultitouchDeviceSpec::*member);
    // A journalled change of a known device's state, skipped when the call fails.
    void change(std::string entry, MultitouchDevice device, const std::function<void(Device&)>& apply);

    FakeJournal& journal_;
    mutable std::mutex lock_; // guards devices_: frames may be delivered from a thread of the test's
    std::map<MultitouchDevice, Device> devices_;
};

} // namespace fw

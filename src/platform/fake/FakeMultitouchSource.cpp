/*
 * Tracks attached multitouch devices in a map guarded by lock_, each holding its spec, callback
 * and started flag. Reads go through specValue and changes through change; both journal first,
 * then touch only a known device. touch skips the journal and calls the device's callback outside
 * the lock. It delivers only after a callback has been set and start has succeeded.
 */
#include "platform/fake/FakeMultitouchSource.h"

#include <fmt/format.h>

namespace fw {

MultitouchDevice FakeMultitouchSource::add(FakeMultitouchDeviceSpec spec) {
    std::lock_guard guard(lock_);
    // Handles are the map's size plus one, so with two devices the next is 3. Nothing here removes
    // a device, which keeps handles unique.
    const MultitouchDevice device = devices_.size() + 1;
    devices_[device].spec = spec;
    return device;
}

bool FakeMultitouchSource::isStarted(MultitouchDevice device) const {
    std::lock_guard guard(lock_);
    const auto found = devices_.find(device);
    return found != devices_.end() && found->second.started;
}

bool FakeMultitouchSource::touch(MultitouchDevice device, const std::vector<MTTouch>& touches,
                                 double timestamp, std::int32_t frame) {
    ContactFrameCallback callback;
    {
        std::lock_guard guard(lock_);
        const auto found = devices_.find(device);
        // Unknown, stopped or callback-less devices get false and no call.
        if (found == devices_.end() || !found->second.started || !found->second.callback) {
            return false;
        }
        // The callback is copied out so it runs after lock_ is released, letting it call back into
        // this source without deadlock.
        callback = found->second.callback;
    }
    // Outside the lock, as a device's own thread would call.
    callback(device, touches.empty() ? nullptr : touches.data(), static_cast<std::int32_t>(touches.size()),
             timestamp, frame);
    return true;
}

std::optional<std::vector<MultitouchDevice>> FakeMultitouchSource::deviceList() {
    if (journal_.record("multitouch.list")) {
        return std::nullopt;
    }
    std::lock_guard guard(lock_);
    std::vector<MultitouchDevice> list;
    for (const auto& [device, state] : devices_) {
        list.push_back(device);
    }
    return list;
}

std::optional<std::int64_t> FakeMultitouchSource::familyID(MultitouchDevice device) {
    return specValue(fmt::format("multitouch.family {}", device), device,
                     &FakeMultitouchDeviceSpec::familyID);
}

std::optional<std::uint64_t> FakeMultitouchSource::registryID(MultitouchDevice device) {
    return specValue(fmt::format("multitouch.registryID {}", device), device,
                     &FakeMultitouchDeviceSpec::registryID);
}

void FakeMultitouchSource::setContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) {
    // apply runs inside change before this function returns, so capturing callback by reference is
    // enough.
    change(fmt::format("multitouch.callback {}", device), device,
           [&](Device& state) { state.callback = std::move(callback); });
}

void FakeMultitouchSource::start(MultitouchDevice device) {
    change(fmt::format("multitouch.start {}", device), device, [](Device& state) { state.started = true; });
}

void FakeMultitouchSource::stop(MultitouchDevice device) {
    change(fmt::format("multitouch.stop {}", device), device, [](Device& state) { state.started = false; });
}

template <class T>
std::optional<T> FakeMultitouchSource::specValue(std::string entry, MultitouchDevice device,
                                                 std::optional<T> FakeMultitouchDeviceSpec::*member) {
    if (journal_.record(std::move(entry))) {
        return std::nullopt;
    }
    std::lock_guard guard(lock_);
    const auto found = devices_.find(device);
    // An unknown device answers none like a failed call. A known one answers its spec's optional,
    // which is none when the test left it unset.
    return found == devices_.end() ? std::nullopt : found->second.spec.*member;
}

void FakeMultitouchSource::change(std::string entry, MultitouchDevice device,
                                  const std::function<void(Device&)>& apply) {
    if (journal_.record(std::move(entry))) {
        return;
    }
    std::lock_guard guard(lock_);
    if (const auto found = devices_.find(device); found != devices_.end()) {
        // Unknown devices are still journalled but nothing changes.
        apply(found->second);
    }
}

} // namespace fw

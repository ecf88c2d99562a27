#include "platform/fake/FakeMultitouchSource.h"

#include <fmt/format.h>

namespace fw {

MultitouchDevice FakeMultitouchSource::add(FakeMultitouchDeviceSpec spec) {
    std::lock_guard guard(lock_);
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
        if (found == devices_.end() || !found->second.started || !found->second.callback) {
            return false;
        }
        callback = found->second.callback;
    }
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
    if (journal_.record(fmt::format("multitouch.family {}", device))) {
        return std::nullopt;
    }
    std::lock_guard guard(lock_);
    const auto found = devices_.find(device);
    return found == devices_.end() ? std::nullopt : found->second.spec.familyID;
}

std::optional<std::uint64_t> FakeMultitouchSource::registryID(MultitouchDevice device) {
    if (journal_.record(fmt::format("multitouch.registryID {}", device))) {
        return std::nullopt;
    }
    std::lock_guard guard(lock_);
    const auto found = devices_.find(device);
    return found == devices_.end() ? std::nullopt : found->second.spec.registryID;
}

void FakeMultitouchSource::setContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) {
    journal_.record(fmt::format("multitouch.callback {}", device));
    std::lock_guard guard(lock_);
    if (const auto found = devices_.find(device); found != devices_.end()) {
        found->second.callback = std::move(callback);
    }
}

void FakeMultitouchSource::start(MultitouchDevice device) {
    if (journal_.record(fmt::format("multitouch.start {}", device))) {
        return;
    }
    std::lock_guard guard(lock_);
    if (const auto found = devices_.find(device); found != devices_.end()) {
        found->second.started = true;
    }
}

void FakeMultitouchSource::stop(MultitouchDevice device) {
    journal_.record(fmt::format("multitouch.stop {}", device));
    std::lock_guard guard(lock_);
    if (const auto found = devices_.find(device); found != devices_.end()) {
        found->second.started = false;
    }
}

} // namespace fw

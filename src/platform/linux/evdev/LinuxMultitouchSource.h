#pragma once

#include "log/EventLog.h"
#include "platform/MultitouchSource.h"

#include <memory>

namespace fw {

// The multitouch devices on Linux: the trackpads and Magic Mice udev finds, read through evdev (see
// EvdevTrackpads, which this keeps out of sight so that callers never see the system's input headers).
class LinuxMultitouchSource final : public MultitouchSource {
public:
    explicit LinuxMultitouchSource(EventLog& log);
    ~LinuxMultitouchSource() override;

    std::optional<std::vector<MultitouchDevice>> deviceList() override { return trackpads_->deviceList(); }
    std::optional<std::int64_t> familyID(MultitouchDevice device) override {
        return trackpads_->familyID(device);
    }
    std::optional<std::uint64_t> registryID(MultitouchDevice device) override {
        return trackpads_->registryID(device);
    }
    void setContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) override {
        trackpads_->setContactFrameCallback(device, std::move(callback));
    }
    void start(MultitouchDevice device) override { trackpads_->start(device); }
    void stop(MultitouchDevice device) override { trackpads_->stop(device); }

private:
    std::unique_ptr<MultitouchSource> trackpads_;
};

} // namespace fw

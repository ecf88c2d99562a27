#pragma once

#include "platform/MultitouchSource.h"
#include "platform/linux/OnceNotice.h"

namespace fw {

// Multitouch devices are not read on Linux yet: the list is empty, so the engine runs on the event tap alone.
class LinuxMultitouchSource final : public MultitouchSource {
public:
    explicit LinuxMultitouchSource(EventLog& log)
        : notice_(log,
                  "Multitouch: trackpad contacts are not read on Linux yet; touch gestures do not fire") {}

    std::optional<std::vector<MultitouchDevice>> deviceList() override;
    std::optional<std::int64_t> familyID(MultitouchDevice device) override;
    std::optional<std::uint64_t> registryID(MultitouchDevice device) override;
    void setContactFrameCallback(MultitouchDevice device, ContactFrameCallback callback) override;
    void start(MultitouchDevice device) override;
    void stop(MultitouchDevice device) override;

private:
    OnceNotice notice_;
};

} // namespace fw

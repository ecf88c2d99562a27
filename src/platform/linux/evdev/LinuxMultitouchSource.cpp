#include "platform/linux/evdev/LinuxMultitouchSource.h"

#include "platform/linux/evdev/EvdevTrackpads.h"

namespace fw {

LinuxMultitouchSource::LinuxMultitouchSource(EventLog& log)
    : trackpads_(std::make_unique<EvdevTrackpads>(log)) {}

LinuxMultitouchSource::~LinuxMultitouchSource() = default;

} // namespace fw

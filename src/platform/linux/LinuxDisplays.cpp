#include "platform/linux/LinuxDisplays.h"

namespace fw {

std::vector<DisplayId> LinuxDisplays::activeDisplays() const {
    notice_.tell();
    return {};
}

std::optional<Rect> LinuxDisplays::bounds(DisplayId) const {
    return std::nullopt;
}

std::optional<DisplayHardware> LinuxDisplays::hardware(DisplayId) const {
    return std::nullopt;
}

std::vector<ScreenInfo> LinuxDisplays::screens() const {
    notice_.tell();
    return {};
}

} // namespace fw

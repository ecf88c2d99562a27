#include "platform/linux/wayland/CompositorWindowOwner.h"

#include "platform/linux/x11/ClientApplicationId.h"

#include <algorithm>
#include <functional>

namespace fw {

ProcessId windowOwner(ProcessId told, const std::string& applicationId) {
    if (told > 0 || applicationId.empty()) {
        return std::max(told, ProcessId{0});
    }
    // Two application ids meet on one number once in 2^30 pairs.
    constexpr std::size_t below = clientApplicationBase - 1;
    return clientApplicationBase | static_cast<ProcessId>(std::hash<std::string>{}(applicationId)&below);
}

} // namespace fw

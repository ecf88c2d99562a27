#pragma once

#include "platform/linux/wayland/CompositorWindows.h"
#include "support/Eventually.h"

#include <optional>
#include <string>

namespace fw {

// The compositor's window of that title, once the compositor manages it; none when it did not in time.
inline std::optional<CompositorWindow> windowTitled(CompositorWindows& windows, const std::string& title) {
    std::optional<CompositorWindow> found;
    eventually(
        [&] {
            for (const auto& window : windows.windows()) {
                if (window.title == title) {
                    found = window;
                }
            }
            return found.has_value();
        },
        startupPatience);
    return found;
}

} // namespace fw

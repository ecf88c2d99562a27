#pragma once

#include "platform/linux/wayland/CompositorWindows.h"

#include <mutex>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// Show desktop through a compositor's window channel, where the compositor offers other programs no mode of
// its own (GNOME Shell): every shown window minimised, and at the next call the windows it minimised shown
// again in their order, the one that was in front on top. A call after the person has brought every one of
// them back minimises afresh. Any thread.
class MinimizedDesktop {
public:
    explicit MinimizedDesktop(CompositorWindows& windows)
        : windows_(windows) {}

    tl::expected<void, std::string> toggle();

private:
    void restore(const std::vector<CompositorWindowId>& minimized);

    CompositorWindows& windows_;
    std::mutex lock_;                           // guards minimized_
    std::vector<CompositorWindowId> minimized_; // bottom to top
};

} // namespace fw

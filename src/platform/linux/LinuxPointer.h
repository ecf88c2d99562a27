#pragma once

#include "platform/Pointer.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/wayland/CompositorWindows.h"
#include "platform/linux/x11/X11Session.h"

#include <mutex>

namespace fw {

// The X pointer, in global coordinates: counted from the primary monitor's corner, which displays knows; on
// Wayland the compositor's cursor through its window channel. Without either it reads as the origin and a
// move is refused; the first attempt says so in the activity log. Any thread.
class LinuxPointer final : public Pointer {
public:
    // compositor: the Wayland compositor's window channel, which takes the place of the X server.
    LinuxPointer(EventLog& log, X11Display display, const LinuxDisplays& displays,
                 CompositorWindows* compositor = nullptr);

    Point location() const override;
    bool warp(Point to) override;

private:
    const LinuxDisplays& displays_;
    CompositorWindows* compositor_;
    mutable std::mutex lock_; // guards the connection's use
    mutable X11Session session_;
};

} // namespace fw

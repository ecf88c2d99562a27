#pragma once

#include "platform/Pointer.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/x11/X11Session.h"

#include <mutex>

namespace fw {

// The X pointer, in global coordinates: counted from the primary monitor's corner, which displays knows.
// Without an X11 desktop it reads as the origin and a move is refused; the first attempt says so in the
// activity log. Any thread.
class LinuxPointer final : public Pointer {
public:
    LinuxPointer(EventLog& log, X11Display display, const LinuxDisplays& displays);

    Point location() const override;
    bool warp(Point to) override;

private:
    const LinuxDisplays& displays_;
    mutable std::mutex lock_; // guards the connection's use
    mutable X11Session session_;
};

} // namespace fw

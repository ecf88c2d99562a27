#pragma once

#include "platform/Pointer.h"
#include "platform/linux/OnceNotice.h"

namespace fw {

// The pointer is not read or moved on Linux yet: it reads as the origin and a move is refused.
class LinuxPointer final : public Pointer {
public:
    explicit LinuxPointer(EventLog& log)
        : notice_(log, "Pointer: the pointer is not read or moved on Linux yet") {}

    Point location() const override;
    bool warp(Point to) override;

private:
    mutable OnceNotice notice_;
};

} // namespace fw

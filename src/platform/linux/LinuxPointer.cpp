#include "platform/linux/LinuxPointer.h"

namespace fw {

Point LinuxPointer::location() const {
    notice_.tell();
    return {};
}

bool LinuxPointer::warp(Point) {
    notice_.tell();
    return false;
}

} // namespace fw

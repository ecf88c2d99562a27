#include "platform/linux/LinuxPermissions.h"

namespace fw {

bool LinuxPermissions::isTrusted() const {
    notice_.tell();
    return false;
}

bool LinuxPermissions::requestTrust() {
    return isTrusted();
}

} // namespace fw

#include "platform/linux/LinuxEventPoster.h"

namespace fw {

bool LinuxEventPoster::post(const PostedEvent&) {
    notice_.tell();
    return false;
}

} // namespace fw

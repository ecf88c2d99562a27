#include "engine/ContactCallback.h"

#include "engine/Recognizer.h"

#include <vector>

namespace fw {

void contactCallback(MultitouchDevice device, const MTTouch* touches, std::int32_t count, double,
                     std::int32_t) {
    if (device == 0) {
        return;
    }
    // Nothing keeps a pointer into the source's buffer past the call.
    std::vector<MTTouch> copy;
    if (touches && count >= 1) {
        copy.assign(touches, touches + count);
    }
    Recognizer::shared().handleFrame(device, copy);
}

} // namespace fw

#include "app/main/FontconfigRelease.h"

#include <fontconfig/fontconfig.h>

namespace fw {

FontconfigRelease::~FontconfigRelease() {
    FcConfig* empty = FcConfigCreate();
    if (empty == nullptr) {
        return;
    }
    FcConfigSetCurrent(empty); // holds its own reference to it
    FcConfigDestroy(empty);
}

} // namespace fw

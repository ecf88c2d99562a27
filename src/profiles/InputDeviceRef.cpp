/*
 * Builds the single comparison key for a device reference: serial first, then vendor and product,
 * then name.
 */
#include "profiles/InputDeviceRef.h"

namespace fw {

std::string InputDeviceRef::matchKey() const {
    if (serial && !serial->empty()) {
        return "s:" + *serial;
    }
    // A vendor and product pair that are both 0 counts as unusable, so such a device falls through
    // to its name.
    if (vendorID && productID && (*vendorID != 0 || *productID != 0)) {
        return "vp:" + std::to_string(*vendorID) + ":" + std::to_string(*productID);
    }
    return "n:" + name.value_or("");
}

} // namespace fw

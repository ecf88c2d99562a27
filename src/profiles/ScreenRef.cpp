#include "profiles/ScreenRef.h"

namespace fw {

std::string ScreenRef::matchKey() const {
    return std::to_string(vendor) + ":" + std::to_string(model) + ":" + std::to_string(serial);
}

std::string ScreenRef::label() const {
    // An empty stored name would leave the message with nothing to show; the key still tells displays apart.
    return name && !name->empty() ? *name : "display " + matchKey();
}

} // namespace fw

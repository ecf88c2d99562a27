#include "platform/linux/LinuxAccessibility.h"

namespace fw {

AXElement LinuxAccessibility::applicationElement(ProcessId) {
    return {};
}

AXResult<AXValue> LinuxAccessibility::attribute(const AXElement&, std::string_view) {
    return tl::unexpected(refuse());
}

AXError LinuxAccessibility::setAttribute(const AXElement&, std::string_view, const AXValue&) {
    return refuse();
}

AXError LinuxAccessibility::performAction(const AXElement&, std::string_view) {
    return refuse();
}

AXError LinuxAccessibility::refuse() {
    notice_.tell();
    return AXError::apiDisabled;
}

} // namespace fw

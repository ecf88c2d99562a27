#pragma once

#include "platform/Accessibility.h"
#include "platform/linux/OnceNotice.h"

namespace fw {

// Other applications' windows and menus cannot be reached on Linux yet: every call answers the error of an
// untrusted program, which the actions already report and skip.
class LinuxAccessibility final : public Accessibility {
public:
    explicit LinuxAccessibility(EventLog& log)
        : notice_(log,
                  "Accessibility: other applications' windows and menus cannot be reached on Linux yet") {}

    AXElement applicationElement(ProcessId pid) override;
    AXResult<AXValue> attribute(const AXElement& element, std::string_view name) override;
    AXError setAttribute(const AXElement& element, std::string_view name, const AXValue& value) override;
    AXError performAction(const AXElement& element, std::string_view action) override;

private:
    AXError refuse();

    OnceNotice notice_;
};

} // namespace fw

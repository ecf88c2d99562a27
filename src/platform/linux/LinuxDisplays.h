#pragma once

#include "platform/Displays.h"
#include "platform/linux/OnceNotice.h"

namespace fw {

// The displays are not read on Linux yet: the lists are empty, as when the system cannot tell, and the
// window and pointer actions report that they find no screen.
class LinuxDisplays final : public Displays {
public:
    explicit LinuxDisplays(EventLog& log)
        : notice_(log, "Displays: the display list is not read on Linux yet") {}

    std::vector<DisplayId> activeDisplays() const override;
    std::optional<Rect> bounds(DisplayId display) const override;
    std::optional<DisplayHardware> hardware(DisplayId display) const override;
    std::vector<ScreenInfo> screens() const override;

private:
    mutable OnceNotice notice_;
};

} // namespace fw

#pragma once

#include "platform/DesktopAccess.h"
#include "ui/Dialogs.h"

#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// One thing the program needs from the desktop: whether it has it here, what was seen, and, when it has
// not, what would give it.
struct AccessFact {
    std::string name{};
    bool available = false;
    std::string seen{};
    std::string fix{}; // empty when available

    bool operator==(const AccessFact&) const = default;
};

// The facts the settings window lists, in a fixed order: the session, observing input, posting input,
// the trackpads.
std::vector<AccessFact> accessFacts(const DesktopReadings& readings);

// What "Grant…" shows: the numbered steps that would give the program what this desktop still withholds
// (an X11 session, the X server's extensions, the trackpads' nodes, the compositor's channel), with the
// command to copy when it needs one. Where the program can switch the channel on, the first button does.
ModalQuestion grantQuestion(const DesktopReadings& readings);

// Whether grantQuestion offers to switch the compositor's channel on: it does not answer, and the program
// can switch it on. Then "Grant…" is the way to it even where everything else is granted.
bool offersToSwitchOnChannel(const DesktopReadings& readings);

// What the first button of grantQuestion did, when it switched the compositor's channel on.
ModalQuestion channelEnabledQuestion(const tl::expected<void, std::string>& enabled);

} // namespace fw

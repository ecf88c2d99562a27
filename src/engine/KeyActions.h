#pragma once

#include "profiles/ActionSpec.h"
#include "profiles/HUDConfig.h"

#include <optional>
#include <string>

namespace fw {

// What the key engine asks of the actions side. Calls come from the "event-tap" thread and the
// "held-key-repeat" loop: each returns at once and leaves the work to the main queue.
class KeyActions {
public:
    virtual ~KeyActions() = default;
    // Shows the binding's on-screen message and queues the action. Keys fire from no touch device.
    virtual void run(const ActionSpec& action, const std::optional<HUDConfig>& hud,
                     const std::string& triggerDescription) = 0;
    // The on-screen message of a binding that runs without run(): a mirrored key.
    virtual void showMessage(const std::optional<HUDConfig>& hud, const std::string& trigger,
                             const std::string& action) = 0;
};

} // namespace fw

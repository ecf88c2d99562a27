#pragma once

#include "platform/linux/wayland/gnome/MutterRemoteDesktop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Key presses typed into a test's GNOME Shell through mutter's remote desktop, as a person's keyboard would
// type them: the compositor's shortcuts see them before the focused window does.
class MutterKeyboard {
public:
    // sessionBus: the shell's bus.
    explicit MutterKeyboard(const std::string& sessionBus);

    // Why it cannot type; empty when it can.
    const std::string& failure() const { return failure_; }
    // Presses the keys (evdev codes) in order, then lets go of them in reverse.
    void chord(const std::vector<std::uint16_t>& keys);

private:
    std::unique_ptr<MutterRemoteDesktop> session_;
    std::string failure_;
};

} // namespace fw

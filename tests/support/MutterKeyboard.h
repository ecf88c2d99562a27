#pragma once

#include "platform/linux/dbus/SdBus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// Key presses typed into a test's GNOME Shell through mutter's remote desktop, as a person's keyboard would
// type them: the compositor's shortcuts see them before the focused window does.
class MutterKeyboard {
public:
    // sessionBus: the shell's bus. The focused window hears of the keyboard a moment later; keys typed before
    // that are lost.
    explicit MutterKeyboard(const std::string& sessionBus);

    // Why it cannot type; empty when it can.
    const std::string& failure() const { return failure_; }
    // Presses the keys (X key symbols) in order, then lets go of them in reverse.
    void chord(const std::vector<std::uint32_t>& keysyms);

private:
    std::optional<SdBus> bus_;
    std::string session_;
    std::string failure_;
};

} // namespace fw

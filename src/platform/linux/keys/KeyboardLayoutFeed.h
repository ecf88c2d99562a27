#pragma once

#include "platform/linux/ThreadWake.h"
#include "platform/linux/keys/KeyboardLayout.h"

#include <memory>
#include <optional>
#include <string>

namespace fw {

// A keyboard layout the desktop tells as it changes, where it keeps one of its own that outranks the settings
// files (sway's input config, which it tells over its IPC). Any thread.
class KeyboardLayoutFeed {
public:
    virtual ~KeyboardLayoutFeed() = default;
    // As last told; none where the desktop told none the program can compile.
    virtual std::optional<KeyboardLayout> layout() const = 0;
    // Where it comes from, for the log ("sway's input config").
    virtual std::string from() const = 0;
    // Wakes it each time the layout changes, for as long as it lives.
    virtual void wakeOnChange(std::weak_ptr<const ThreadWake> wake) = 0;
};

} // namespace fw

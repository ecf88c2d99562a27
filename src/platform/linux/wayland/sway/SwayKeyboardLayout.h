#pragma once

#include "log/EventLog.h"
#include "platform/linux/keys/KeyboardLayoutFeed.h"
#include "platform/linux/wayland/sway/SwayEvents.h"
#include "platform/linux/wayland/sway/SwayIpc.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// The keyboard layout sway gives the person's keyboard, as sway tells it over its IPC and each time it
// changes (a switch, its input config changed at run time or reloaded). sway names only the layouts (by
// their descriptions, "German (no dead keys)") and which is in use: XKB's registry gives their layouts and
// variants, and sway's config the rules, model and options (rules xkbcommon cannot compile give way to XKB's
// default ones, said so once). Any thread.
class SwayKeyboardLayout final : public KeyboardLayoutFeed {
public:
    struct Options {
        std::filesystem::path socket{}; // $SWAYSOCK
        // Where sway looks for its config, in its order (swayConfigPlaces()).
        std::vector<std::filesystem::path> configPlaces{};
        std::chrono::milliseconds answerTimeout = std::chrono::seconds(1);
    };

    // The layout of the sway at options.socket; none, after one log line saying why, where it does not
    // answer.
    static std::shared_ptr<SwayKeyboardLayout> connect(EventLog& log, Options options);

    SwayKeyboardLayout(EventLog& log, Options options, SwayIpc asking);
    ~SwayKeyboardLayout() override;
    SwayKeyboardLayout(const SwayKeyboardLayout&) = delete;
    SwayKeyboardLayout& operator=(const SwayKeyboardLayout&) = delete;

    std::optional<KeyboardLayout> layout() const override;
    std::string from() const override { return "sway's input config"; }
    void wakeOnChange(std::weak_ptr<const ThreadWake> wake) override;

private:
    // Asks sway afresh; wakes the watches where the layout changed.
    void refresh();

    EventLog& log_;
    Options options_;
    mutable std::mutex lock_; // guards everything below
    SwayIpc asking_;
    std::optional<KeyboardLayout> layout_;
    std::vector<std::weak_ptr<const ThreadWake>> wakes_;
    std::string unnamedTold_;             // the layout names the log last said the registry does not have
    std::string rulesTold_;               // the rules the log last said xkbcommon cannot compile
    std::unique_ptr<SwayEvents> changes_; // last: its thread reaches everything above
};

// The layout of the keyboard sway lists first among those get_inputs answers (a device's before a virtual
// keyboard's: a program's virtual keyboard carries the keymap it chose), sway's config text (read from
// folder as sway read it) giving what sway does not tell; none where sway lists no keyboard and its
// config sets no layout. Where the registry has not a name sway tells, unnamed is set to the names.
std::optional<KeyboardLayout> swayKeyboardLayout(const nlohmann::json& inputs, std::string_view config,
                                                 const std::filesystem::path& folder, std::string& unnamed);

} // namespace fw

#pragma once

#include "platform/LoginItem.h"

#include <filesystem>
#include <optional>

namespace fw {

// Starting at login the freedesktop way: an autostart entry "fernwright.desktop" in the user's autostart
// folder that runs the program's executable. Only an entry that starts this program and is not switched
// off (Hidden=true, X-GNOME-Autostart-enabled=false) counts as registered; registering replaces any other.
class LinuxLoginItem final : public LoginItem {
public:
    static constexpr const char* entryName = "fernwright.desktop";

    LinuxLoginItem(std::filesystem::path autostartFolder, std::filesystem::path executable);

    // $XDG_CONFIG_HOME/autostart, else ~/.config/autostart; nothing without a home.
    static std::optional<std::filesystem::path> defaultFolder();
    // The entry's text; the error when the executable's path cannot be written in an entry.
    static tl::expected<std::string, std::string> entry(const std::filesystem::path& executable);

    bool registered() const override;
    tl::expected<void, std::string> registerItem() override;
    tl::expected<void, std::string> unregisterItem() override;

private:
    std::filesystem::path file() const { return folder_ / entryName; }

    std::filesystem::path folder_;
    std::filesystem::path executable_;
};

} // namespace fw

#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fw {

// What an item of the status menu does when chosen.
enum class StatusCommand { about, toggleEngine, settings, editor, configFolder, quit };

struct StatusMenuEntry {
    std::string title;
    std::optional<char> key{}; // the shortcut, with the platform's command modifier
    bool enabled = true;
    std::optional<StatusCommand> command{}; // none: a line that only informs
    bool operator==(const StatusMenuEntry&) const = default;
};

struct StatusMenuSeparator {
    bool operator==(const StatusMenuSeparator&) const = default;
};

using StatusMenuItem = std::variant<StatusMenuEntry, StatusMenuSeparator>;
using StatusMenu = std::vector<StatusMenuItem>;

} // namespace fw

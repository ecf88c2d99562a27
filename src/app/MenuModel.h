#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fw {

// A menu as data: what the delegate decides, apart from the toolkit that shows it. Command says what an
// entry does when chosen.
template <typename Command> struct MenuEntry {
    std::string title;
    std::optional<char> key{}; // the shortcut, with the platform's command modifier
    bool enabled = true;
    std::optional<Command> command{}; // none: a line that only informs
    bool shift = false;               // the shortcut also needs Shift
    bool operator==(const MenuEntry&) const = default;
};

struct MenuSeparator {
    bool operator==(const MenuSeparator&) const = default;
};

template <typename Command> using MenuItem = std::variant<MenuEntry<Command>, MenuSeparator>;
template <typename Command> using MenuItems = std::vector<MenuItem<Command>>;

} // namespace fw

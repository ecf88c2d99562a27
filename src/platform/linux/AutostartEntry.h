#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace fw {

// What the session reads of an autostart entry (a freedesktop desktop entry in the autostart folder): the
// program its Exec line starts, and whether the entry is switched off, by Hidden=true or by the desktops'
// X-GNOME-Autostart-enabled=false. Only the "[Desktop Entry]" group counts.
struct AutostartEntry {
    // The Exec line's first word with its quoting and escapes undone; none without an Exec line.
    std::optional<std::string> program;
    bool hidden = false;
    bool enabled = true;

    static AutostartEntry read(std::string_view text);
    // The program as the first word of an Exec line, written as a value of the entry; the error when the
    // path holds a character no entry can carry.
    static tl::expected<std::string, std::string> execArgument(const std::string& path);
};

} // namespace fw

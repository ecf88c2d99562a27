#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// A whole text file; none when it cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& file);

// The value of key=value in a desktop settings file: in the [group] when one is named, else before any
// group; the last line that sets it wins. None when no line sets it.
std::optional<std::string> settingsValue(std::string_view text, std::string_view group, std::string_view key);

// $XDG_CONFIG_HOME, else ~/.config; empty without either.
std::filesystem::path configHome();

} // namespace fw

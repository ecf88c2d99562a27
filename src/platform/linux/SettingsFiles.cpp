/*
 * Reads whole text files, looks up key=value pairs by group in desktop settings text, and finds
 * the user's configuration folder.
 */
#include "platform/linux/SettingsFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fw {

namespace {

// Strips spaces, tabs and carriage returns from both ends; all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::optional<std::string> readTextFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> settingsValue(std::string_view text, std::string_view group,
                                         std::string_view key) {
    std::optional<std::string> found;
    std::string section; // the lines before any [group] have none
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view view = trimmed(line);
        // A trimmed line in brackets starts a new section; "[a]" sets section "a".
        if (view.starts_with('[') && view.ends_with(']')) {
            section = view.substr(1, view.size() - 2);
            continue;
        }
        const auto equals = view.find('=');
        // An empty group name matches only lines before the first header, since section starts
        // empty.
        if (view.starts_with('#') || equals == std::string_view::npos || section != group) {
            continue;
        }
        if (trimmed(view.substr(0, equals)) == key) {
            // Later matches overwrite earlier ones, so the last line that sets the key wins.
            found = std::string(trimmed(view.substr(equals + 1)));
        }
    }
    return found;
}

std::filesystem::path configHome() {
    // A relative XDG_CONFIG_HOME is ignored, as is an empty one.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        return config;
    }
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives an empty path, which callers then extend relative to the
    // current folder.
    return home != nullptr && *home != '\0' ? std::filesystem::path(home) / ".config"
                                            : std::filesystem::path();
}

} // namespace fw

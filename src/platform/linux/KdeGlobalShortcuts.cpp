/*
 * Reads kglobalshortcutsrc line by line and turns each action's shortcuts in use into chords.
 * Group headers set the group that later lines are described with. For each action line, the text
 * after '=' is cut at its first separating comma, then split on tabs. Each piece that parses is
 * kept.
 */
#include "platform/linux/KdeGlobalShortcuts.h"

#include "platform/linux/wayland/kwin/KdeKeys.h"

#include <fmt/format.h>
#include <fstream>
#include <string>
#include <string_view>

namespace fw {

namespace {

// The shortcuts in use of an action's line: up to the first comma that is not the key of a shortcut
// ("Ctrl+," is Ctrl and the comma).
std::string_view inUse(std::string_view value) {
    // Example: "Meta+E,Meta+E,Open Files" gives "Meta+E". "Ctrl+,,none,Name" skips the comma at 5
    // because a '+' comes before it, and stops at 6, giving "Ctrl+,".
    for (std::size_t at = value.find(','); at != std::string_view::npos; at = value.find(',', at + 1)) {
        if (at == 0 || value[at - 1] != '+') {
            return value.substr(0, at);
        }
    }
    return value;
}

} // namespace

std::filesystem::path kdeGlobalShortcutsFile(const std::filesystem::path& configHome) {
    return configHome / "kglobalshortcutsrc";
}

std::vector<DesktopShortcut> kdeGlobalShortcuts(const std::filesystem::path& configHome) {
    std::vector<DesktopShortcut> chords;
    // A missing or unreadable file gives no lines, so the result is empty.
    std::ifstream file(kdeGlobalShortcutsFile(configHome));
    std::string group;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with('[')) {
            // For "[kwin]", find(']') is 5, so substr(1, 4) gives "kwin". Without a ']', the rest
            // of the line is taken.
            group = line.substr(1, line.find(']') - 1);
            continue;
        }
        const auto equals = line.find('=');
        // Blank lines and other lines without '=' are skipped, as is the group's display-name
        // line.
        if (equals == std::string::npos || line.starts_with("_k_friendly_name")) {
            continue;
        }
        const std::string action = line.substr(0, equals);
        std::string_view shortcuts = inUse(std::string_view(line).substr(equals + 1));
        while (!shortcuts.empty()) {
            const auto tab = shortcuts.find('\t');
            const std::string_view text = shortcuts.substr(0, tab);
            if (text != "none") {
                if (auto chord = parseKdeShortcut(
                        text, fmt::format("KDE's shortcut {} of {} ({})", action, group, text))) {
                    chords.push_back(std::move(*chord));
                }
            }
            // Once the last piece has no tab after it, the view becomes empty and the loop ends.
            shortcuts = tab == std::string_view::npos ? std::string_view() : shortcuts.substr(tab + 1);
        }
    }
    return chords;
}

} // namespace fw

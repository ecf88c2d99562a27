/*
 * Reads LXQt's shortcut file line by line, collecting each [group]'s Enabled, Comment, Exec and
 * path keys into a Group. A new header or the end of the file closes the current group, which then
 * becomes a DesktopShortcut or is dropped. The group name is turned into a key sequence by
 * stripping its trailing ".N" and undoing "%XX" escapes. The sequence is then rewritten from
 * "A+B+C" into GNOME accelerator text for parseGnomeAccelerator. A missing or unreadable file
 * reads as empty text and yields no chords.
 */
#include "platform/linux/LxqtGlobalShortcuts.h"

#include "platform/linux/SettingsFiles.h"
#include "platform/linux/keys/GnomeAcceleratorText.h"

#include <cctype>
#include <fmt/format.h>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace fw {

namespace {

// The digit's value, 0 to 15, in either case; -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A group's name with its "%XX" escapes undone.
std::string unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '%' followed by two hex digits is decoded, so "Control%2BAlt" becomes
        // "Control+Alt"; a lone or trailing '%' is kept as it stands.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            plain += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// The key sequence a group names, without the number after its last dot.
std::string sequenceOfGroup(std::string_view group) {
    const auto dot = group.rfind('.');
    // "Control%2BAlt%2BT.1" has only digits after its last dot, so ".1" is cut; a name ending in
    // "." or with other characters after the dot is kept whole.
    const bool numbered = dot != std::string_view::npos && dot + 1 < group.size() &&
                          group.find_first_not_of("0123456789", dot + 1) == std::string_view::npos;
    return unescaped(numbered ? group.substr(0, dot) : group);
}

// LXQt's "Control+Alt+T" as GNOME's "<Control><Alt>T": LXQt names the Super modifier Meta.
std::optional<DesktopShortcut> parseSequence(const std::string& sequence, std::string name) {
    std::string accelerator;
    std::string_view rest = sequence;
    // Stops at a '+' that ends the text, so "Control++" gives modifier "Control" and key "+";
    // "Meta+Alt+E" becomes "<Super><Alt>E".
    for (auto plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size();
         plus = rest.find('+')) {
        const std::string_view modifier = rest.substr(0, plus);
        accelerator += "<" + std::string(modifier == "Meta" ? "Super" : modifier) + ">";
        rest.remove_prefix(plus + 1);
    }
    return parseGnomeAccelerator(accelerator + std::string(rest), std::move(name));
}

struct Group {
    std::string sequence;
    std::string comment{}, exec{}, path{}; // what it does, by the first of them that is set
    bool enabled = true;

    std::optional<DesktopShortcut> shortcut() const {
        // A disabled group or one whose header gave no sequence gives no chord.
        if (!enabled || sequence.empty()) {
            return std::nullopt;
        }
        const std::string& does = !comment.empty() ? comment : !exec.empty() ? exec : path;
        auto chord = parseSequence(sequence, fmt::format("LXQt's shortcut {} ({})", does, sequence));
        if (chord) {
            // The chord is marked as grabbed on the root window, as the daemon grabs these for the
            // whole screen.
            chord->grabbedOnRoot = true;
        }
        return chord;
    }
};

} // namespace

std::filesystem::path lxqtGlobalShortcutsFile(const std::filesystem::path& configHome) {
    return configHome / "lxqt" / "globalkeyshortcuts.conf";
}

std::vector<DesktopShortcut> lxqtGlobalShortcuts(const std::filesystem::path& configHome) {
    std::vector<DesktopShortcut> chords;
    std::istringstream file(readTextFile(lxqtGlobalShortcutsFile(configHome)).value_or(""));
    std::optional<Group> group;
    // Runs at every header and once more after the loop, so the last group is not lost; a group
    // whose sequence fails to parse adds nothing.
    const auto close = [&] {
        if (auto chord = group ? group->shortcut() : std::nullopt) {
            chords.push_back(std::move(*chord));
        }
    };
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with('[')) {
            close();
            // The name is the text between '[' and the first ']'; without a ']' it runs to the end
            // of the line.
            group = Group{.sequence = sequenceOfGroup(std::string_view(line).substr(1, line.find(']') - 1))};
            continue;
        }
        const auto equals = line.find('=');
        // Lines before the first header, and lines without '=', are ignored.
        if (!group || equals == std::string::npos) {
            continue;
        }
        const std::string_view key = std::string_view(line).substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (key == "Enabled") {
            // Any value but exactly "false" leaves the group on; keys match case-sensitively, so
            // only a lowercase "path" counts.
            group->enabled = value != "false";
        } else if (key == "Comment") {
            group->comment = std::move(value);
        } else if (key == "Exec") {
            group->exec = std::move(value);
        } else if (key == "path") {
            group->path = std::move(value);
        }
    }
    close();
    return chords;
}

} // namespace fw

/*
 * Asks the Xfce settings daemon over the session bus for every property of the keyboard-shortcuts
 * channel and turns the active set of each branch into chords marked as grabbed on the root
 * window. The reply is read into a map from property path to text. For each branch, the
 * /custom/override flag picks the /custom or the /default set, and each accelerator in that set
 * with a non-empty action is parsed. The second function only builds the path of the channel's
 * file.
 */
#include "platform/linux/XfceKeyboardShortcuts.h"

#include "platform/linux/dbus/SdBus.h"
#include "platform/linux/keys/GnomeAcceleratorText.h"

#include <fmt/format.h>
#include <map>

namespace fw {

namespace {

constexpr DbusMethod getAllProperties{"org.xfce.Xfconf", "/org/xfce/Xfconf", "org.xfce.Xfconf",
                                      "GetAllProperties"};
constexpr const char* channel = "xfce4-keyboard-shortcuts";

struct Branch {
    const char* path;
    const char* kind; // for the log
};
constexpr Branch branches[] = {{"/xfwm4", "window manager shortcut"}, {"/commands", "application shortcut"}};

// The shortcuts set below one of a branch's sets (".../custom/"), by their accelerators; the set's own
// switch ("override") among them names no key.
std::map<std::string, std::string> setBelow(const std::map<std::string, std::string>& properties,
                                            const std::string& prefix) {
    std::map<std::string, std::string> set;
    // The map is sorted, so lower_bound lands on the first key with the prefix and every key
    // sharing it follows; e.g. the prefix /xfwm4/custom/ turns the key /xfwm4/custom/<Alt>F4 into
    // <Alt>F4.
    for (auto it = properties.lower_bound(prefix); it != properties.end() && it->first.starts_with(prefix);
         ++it) {
        set.emplace(it->first.substr(prefix.size()), it->second);
    }
    return set;
}

} // namespace

std::vector<DesktopShortcut> xfceKeyboardShortcuts(const std::string& sessionBus) {
    auto bus = SdBus::session(sessionBus);
    std::map<std::string, std::string> properties;
    if (!bus ||
        !bus->call(
            getAllProperties, [](sd_bus_message* m) { return sd_bus_message_append(m, "ss", channel, "/"); },
            [&](sd_bus_message* m) { return readTextProperties(m, properties); })) {
        return {};
    }
    std::vector<DesktopShortcut> chords;
    for (const Branch& branch : branches) {
        const std::string path = branch.path;
        // operator[] inserts an empty value when the flag is missing, which counts as off; only
        // the exact text "true" selects the custom set.
        const bool custom = properties[path + "/custom/override"] == "true";
        for (const auto& [accelerator, does] :
             setBelow(properties, path + (custom ? "/custom/" : "/default/"))) {
            // An entry with an empty action is skipped without parsing; for the others, the
            // description passed along names the branch's kind, the action and the accelerator.
            auto chord =
                does.empty()
                    ? std::nullopt
                    : parseGnomeAccelerator(accelerator,
                                            fmt::format("Xfce's {} {} ({})", branch.kind, does, accelerator));
            if (chord) {
                // Both branches are set as grabbed on the root window, as xfwm4 and xfsettingsd
                // grab them for the whole screen.
                chord->grabbedOnRoot = true;
                chords.push_back(std::move(*chord));
            }
        }
    }
    return chords;
}

std::filesystem::path xfceKeyboardShortcutsFile(const std::filesystem::path& configHome) {
    return configHome / "xfce4" / "xfconf" / "xfce-perchannel-xml" / (std::string(channel) + ".xml");
}

} // namespace fw

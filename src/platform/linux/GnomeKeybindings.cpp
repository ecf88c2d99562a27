#include "platform/linux/GnomeKeybindings.h"

#include "platform/linux/GnomeSettings.h"
#include "platform/linux/keys/Keysyms.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fmt/format.h>
#include <span>
#include <xkbcommon/xkbcommon.h>

namespace fw {

namespace {

// The schemas whose keys are each desktop's own shortcuts (each a list of accelerators).
constexpr std::array gnomeSchemas{"org.gnome.desktop.wm.keybindings", "org.gnome.mutter.keybindings",
                                  "org.gnome.shell.keybindings"};
constexpr std::array cinnamonSchemas{"org.cinnamon.desktop.keybindings.wm", "org.cinnamon.muffin.keybindings",
                                     "org.cinnamon.desktop.keybindings",
                                     "org.cinnamon.desktop.keybindings.media-keys"};

std::optional<std::uint64_t> modifierFlag(std::string_view name) {
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "shift") {
        return Keysyms::shiftFlag;
    }
    if (lower == "control" || lower == "ctrl" || lower == "ctl" || lower == "primary") {
        return Keysyms::controlFlag;
    }
    if (lower == "alt" || lower == "mod1") {
        return Keysyms::optionFlag;
    }
    if (lower == "super" || lower == "mod4") {
        return Keysyms::commandFlag;
    }
    return std::nullopt;
}

} // namespace

std::optional<DesktopShortcut> parseGnomeAccelerator(std::string_view accelerator, std::string name) {
    DesktopShortcut chord{.name = std::move(name)};
    while (accelerator.starts_with('<')) {
        const auto end = accelerator.find('>');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const auto flag = modifierFlag(accelerator.substr(1, end - 1));
        if (!flag) {
            return std::nullopt;
        }
        chord.flags |= *flag;
        accelerator.remove_prefix(end + 1);
    }
    const std::string key(accelerator);
    xkb_keysym_t keysym = xkb_keysym_from_name(key.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (keysym == XKB_KEY_NoSymbol) {
        keysym = xkb_keysym_from_name(key.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    }
    if (keysym == XKB_KEY_NoSymbol || key == "disabled") {
        return std::nullopt;
    }
    chord.keysym = xkb_keysym_to_lower(keysym);
    return chord;
}

namespace {

// `desktop` names the owner in each chord's name: "GNOME's shortcut toggle-maximized (<Alt>F10)".
std::vector<DesktopShortcut> keybindingsOf(std::span<const char* const> schemas, std::string_view desktop) {
    std::vector<DesktopShortcut> chords;
    for (const char* schema : schemas) {
        const auto settings = GnomeSettings::open(schema);
        if (!settings) {
            continue;
        }
        for (const auto& key : settings->keys()) {
            const auto value = settings->value(key.c_str());
            if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY)) {
                continue;
            }
            for (const auto& accelerator : settings->strings(key.c_str())) {
                if (auto chord = parseGnomeAccelerator(
                        accelerator, fmt::format("{}'s shortcut {} ({})", desktop, key, accelerator))) {
                    chords.push_back(std::move(*chord));
                }
            }
        }
    }
    return chords;
}

} // namespace

std::vector<DesktopShortcut> gnomeKeybindings() {
    return keybindingsOf(gnomeSchemas, "GNOME");
}

std::vector<DesktopShortcut> cinnamonKeybindings() {
    return keybindingsOf(cinnamonSchemas, "Cinnamon");
}

} // namespace fw

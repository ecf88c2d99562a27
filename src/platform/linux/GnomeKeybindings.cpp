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

// The schemas whose keys are GNOME's own shortcuts (each a list of accelerators).
constexpr std::array gnomeSchemas{"org.gnome.desktop.wm.keybindings", "org.gnome.mutter.keybindings",
                                  "org.gnome.shell.keybindings"};
// MATE's window manager (marco) keeps each shortcut as one accelerator.
constexpr std::array mateSchemas{"org.mate.Marco.global-keybindings", "org.mate.Marco.window-keybindings"};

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

// The accelerators a keybinding key holds, a list or a single one; none for a key of another kind.
std::vector<std::string> accelerators(const GnomeSettings& settings, const std::string& key) {
    const auto value = settings.value(key.c_str());
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY)) {
        return settings.strings(key.c_str());
    }
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) {
        return {g_variant_get_string(value.get(), nullptr)};
    }
    return {};
}

std::vector<DesktopShortcut> keybindingsOf(std::span<const char* const> schemas, std::string_view desktop) {
    std::vector<DesktopShortcut> chords;
    for (const char* schema : schemas) {
        const auto settings = GnomeSettings::open(schema);
        if (!settings) {
            continue;
        }
        for (const auto& key : settings->keys()) {
            for (const auto& accelerator : accelerators(*settings, key)) {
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

std::vector<DesktopShortcut> gnomeKeybindings() {
    return keybindingsOf(gnomeSchemas, "GNOME");
}

std::vector<DesktopShortcut> mateKeybindings() {
    return keybindingsOf(mateSchemas, "MATE");
}

} // namespace fw

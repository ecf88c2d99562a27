#include "platform/linux/GnomeKeybindings.h"

#include "platform/linux/GnomeSettings.h"

#include <array>
#include <fmt/format.h>
#include <span>

namespace fw {

namespace {

// The schemas whose keys are one desktop's own shortcuts, and the desktop's name in each chord's name:
// "GNOME's shortcut toggle-maximized (<Alt>F10)".
struct KeybindingSchemas {
    std::span<const char* const> schemas;
    std::string_view desktop;
};

constexpr std::array gnomeSchemas{"org.gnome.desktop.wm.keybindings", "org.gnome.mutter.keybindings",
                                  "org.gnome.shell.keybindings"};
constexpr std::array cinnamonSchemas{"org.cinnamon.desktop.keybindings.wm", "org.cinnamon.muffin.keybindings",
                                     "org.cinnamon.desktop.keybindings",
                                     "org.cinnamon.desktop.keybindings.media-keys"};
// MATE's window manager (marco) keeps each shortcut as one accelerator.
constexpr std::array mateSchemas{"org.mate.Marco.global-keybindings", "org.mate.Marco.window-keybindings"};

const KeybindingSchemas& schemasOf(KeybindingDesktop desktop) {
    static constexpr KeybindingSchemas gnome{gnomeSchemas, "GNOME"};
    static constexpr KeybindingSchemas cinnamon{cinnamonSchemas, "Cinnamon"};
    static constexpr KeybindingSchemas mate{mateSchemas, "MATE"};
    switch (desktop) {
    case KeybindingDesktop::gnome:
        return gnome;
    case KeybindingDesktop::cinnamon:
        return cinnamon;
    case KeybindingDesktop::mate:
        return mate;
    }
    return gnome;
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

std::vector<DesktopShortcut> keybindingsOf(const KeybindingSchemas& of) {
    std::vector<DesktopShortcut> chords;
    for (const char* schema : of.schemas) {
        const auto settings = GnomeSettings::open(schema);
        if (!settings) {
            continue;
        }
        for (const auto& key : settings->keys()) {
            for (const auto& accelerator : accelerators(*settings, key)) {
                if (auto chord = parseGnomeAccelerator(
                        accelerator, fmt::format("{}'s shortcut {} ({})", of.desktop, key, accelerator))) {
                    chords.push_back(std::move(*chord));
                }
            }
        }
    }
    return chords;
}

std::unique_ptr<GnomeSettings::Watch>
watchKeybindingsOf(const KeybindingSchemas& of, std::function<void(std::vector<DesktopShortcut>)> changed) {
    return GnomeSettings::watch({of.schemas.begin(), of.schemas.end()},
                                [&of, changed = std::move(changed)] { changed(keybindingsOf(of)); });
}

} // namespace

std::optional<KeybindingDesktop> keybindingDesktop(const DesktopEnvironment& desktop) {
    if (desktop.family == DesktopFamily::gnome) {
        return KeybindingDesktop::gnome;
    }
    if (isCinnamon(desktop)) {
        return KeybindingDesktop::cinnamon;
    }
    if (isMate(desktop)) {
        return KeybindingDesktop::mate;
    }
    return std::nullopt;
}

std::vector<DesktopShortcut> desktopKeybindings(KeybindingDesktop desktop) {
    return keybindingsOf(schemasOf(desktop));
}

std::unique_ptr<GnomeSettings::Watch>
watchDesktopKeybindings(KeybindingDesktop desktop,
                        std::function<void(std::vector<DesktopShortcut>)> changed) {
    return watchKeybindingsOf(schemasOf(desktop), std::move(changed));
}

} // namespace fw

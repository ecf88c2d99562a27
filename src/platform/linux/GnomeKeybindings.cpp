#include "platform/linux/GnomeKeybindings.h"

#include "platform/linux/GnomeSettings.h"

#include <array>
#include <fmt/format.h>
#include <span>

namespace fw {

namespace {

// The schemas whose keys are one desktop's own shortcuts (each a list of accelerators), and the desktop's
// name in each chord's name: "GNOME's shortcut toggle-maximized (<Alt>F10)".
struct KeybindingSchemas {
    std::span<const char* const> schemas;
    std::string_view desktop;
};

constexpr std::array gnomeSchemas{"org.gnome.desktop.wm.keybindings", "org.gnome.mutter.keybindings",
                                  "org.gnome.shell.keybindings"};
constexpr std::array cinnamonSchemas{"org.cinnamon.desktop.keybindings.wm", "org.cinnamon.muffin.keybindings",
                                     "org.cinnamon.desktop.keybindings",
                                     "org.cinnamon.desktop.keybindings.media-keys"};
constexpr KeybindingSchemas gnome{gnomeSchemas, "GNOME"};
constexpr KeybindingSchemas cinnamon{cinnamonSchemas, "Cinnamon"};

std::vector<DesktopShortcut> keybindingsOf(const KeybindingSchemas& of) {
    std::vector<DesktopShortcut> chords;
    for (const char* schema : of.schemas) {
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

std::vector<DesktopShortcut> gnomeKeybindings() {
    return keybindingsOf(gnome);
}

std::vector<DesktopShortcut> cinnamonKeybindings() {
    return keybindingsOf(cinnamon);
}

std::unique_ptr<GnomeSettings::Watch>
watchGnomeKeybindings(std::function<void(std::vector<DesktopShortcut>)> changed) {
    return watchKeybindingsOf(gnome, std::move(changed));
}

std::unique_ptr<GnomeSettings::Watch>
watchCinnamonKeybindings(std::function<void(std::vector<DesktopShortcut>)> changed) {
    return watchKeybindingsOf(cinnamon, std::move(changed));
}

} // namespace fw

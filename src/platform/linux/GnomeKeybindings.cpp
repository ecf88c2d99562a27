#include "platform/linux/GnomeKeybindings.h"

#include "platform/linux/GnomeSettings.h"

#include <array>
#include <fmt/format.h>

namespace fw {

namespace {

// The schemas whose keys are GNOME's own shortcuts (each a list of accelerators).
constexpr std::array keybindingSchemas{"org.gnome.desktop.wm.keybindings", "org.gnome.mutter.keybindings",
                                       "org.gnome.shell.keybindings"};

} // namespace

std::vector<DesktopShortcut> gnomeKeybindings() {
    std::vector<DesktopShortcut> chords;
    for (const char* schema : keybindingSchemas) {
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
                        accelerator, fmt::format("GNOME's shortcut {} ({})", key, accelerator))) {
                    chords.push_back(std::move(*chord));
                }
            }
        }
    }
    return chords;
}

std::unique_ptr<GnomeSettings::Watch>
watchGnomeKeybindings(std::function<void(std::vector<DesktopShortcut>)> changed) {
    return GnomeSettings::watch({keybindingSchemas.begin(), keybindingSchemas.end()},
                                [changed = std::move(changed)] { changed(gnomeKeybindings()); });
}

} // namespace fw

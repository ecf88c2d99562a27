#include "platform/linux/GnomeKeybindings.h"

#include "platform/linux/GnomeSettings.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fmt/format.h>
#include <iterator>
#include <span>

namespace fw {

namespace {

// A schema whose keys are shortcuts of the desktop's, and whether the program that keeps them grabs their
// chords on the root itself (see DesktopShortcut::grabbedOnRoot).
struct KeybindingSchema {
    const char* id;
    bool grabbedOnRoot = false;
};

// The schemas whose keys are one desktop's own shortcuts, and the desktop's name in each chord's name:
// "GNOME's shortcut toggle-maximized (<Alt>F10)". A program of the desktop's that grabs chords on the root
// hears of a change when the program does, and lets go of a chord it no longer keeps when it gets to it:
// asked for before then, the chord would be refused until the next change. Changes are told once it had
// time to (settle).
struct KeybindingSchemas {
    std::span<const KeybindingSchema> schemas;
    std::string_view desktop;
    std::chrono::milliseconds settle{};
};

constexpr std::array<KeybindingSchema, 3> gnomeSchemas{{{"org.gnome.desktop.wm.keybindings"},
                                                        {"org.gnome.mutter.keybindings"},
                                                        {"org.gnome.shell.keybindings"}}};
constexpr std::array<KeybindingSchema, 4> cinnamonSchemas{{{"org.cinnamon.desktop.keybindings.wm"},
                                                           {"org.cinnamon.muffin.keybindings"},
                                                           {"org.cinnamon.desktop.keybindings"},
                                                           {"org.cinnamon.desktop.keybindings.media-keys"}}};
// MATE's window manager (marco) keeps each shortcut as one accelerator; MATE's settings daemon keeps the
// system and media keys (lock screen, log out, volume) and grabs them on the root itself.
constexpr std::array<KeybindingSchema, 3> mateSchemas{{{"org.mate.Marco.global-keybindings"},
                                                       {"org.mate.Marco.window-keybindings"},
                                                       {"org.mate.SettingsDaemon.plugins.media-keys", true}}};

const KeybindingSchemas& schemasOf(KeybindingDesktop desktop) {
    static constexpr KeybindingSchemas gnome{gnomeSchemas, "GNOME"};
    static constexpr KeybindingSchemas cinnamon{cinnamonSchemas, "Cinnamon"};
    static constexpr KeybindingSchemas mate{mateSchemas, "MATE", std::chrono::seconds(1)};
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
    for (const KeybindingSchema& schema : of.schemas) {
        const auto settings = GnomeSettings::open(schema.id);
        if (!settings) {
            continue;
        }
        for (const auto& key : settings->keys()) {
            for (const auto& accelerator : accelerators(*settings, key)) {
                if (auto chord = parseGnomeAccelerator(
                        accelerator, fmt::format("{}'s shortcut {} ({})", of.desktop, key, accelerator))) {
                    chord->grabbedOnRoot = schema.grabbedOnRoot;
                    chords.push_back(std::move(*chord));
                }
            }
        }
    }
    return chords;
}

std::unique_ptr<GnomeSettings::Watch>
watchKeybindingsOf(const KeybindingSchemas& of, std::function<void(std::vector<DesktopShortcut>)> changed) {
    std::vector<std::string> schemas;
    std::ranges::transform(of.schemas, std::back_inserter(schemas), &KeybindingSchema::id);
    return GnomeSettings::watch(
        schemas, [&of, changed = std::move(changed)] { changed(keybindingsOf(of)); }, of.settle);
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

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// A keyboard description in XKB's terms, as the desktop keeps it: the rules that read it, comma-separated
// lists of layouts and their variants, the options and the model, and which of the layouts is in use. Empty
// parts take XKB's defaults.
struct KeyboardLayout {
    std::string rules{};
    std::string model{};
    std::string layout{};
    std::string variant{};
    std::string options{};
    std::uint32_t active = 0; // the index of the layout in use, as the desktop last switched it
    bool operator==(const KeyboardLayout&) const = default;
};

// GNOME's input sources: (type, id) pairs such as ("xkb", "de+nodeadkeys"). The desktop compiles only the
// active source's layout, so the description holds that one: the first of the most recently used sources
// that is still listed, else the one at `current`, else the first. None when no XKB source is listed.
using InputSource = std::pair<std::string, std::string>;
std::optional<KeyboardLayout> layoutOfInputSources(const std::vector<InputSource>& sources,
                                                   const std::vector<InputSource>& mostRecentlyUsed,
                                                   unsigned current, const std::vector<std::string>& options);

// KDE's kxkbrc ([Layout] LayoutList, VariantList, Options, Model). None when it does not set the layouts
// (Use=false or no LayoutList): the system's own then apply.
std::optional<KeyboardLayout> layoutOfKxkbrc(std::string_view text);

// The system's keyboard (/etc/default/keyboard: XKBMODEL, XKBLAYOUT, XKBVARIANT, XKBOPTIONS). None when
// it names no layout.
std::optional<KeyboardLayout> layoutOfDefaultKeyboard(std::string_view text);

} // namespace fw

/*
 * Converts between a keysym with the program's modifier flags and GNOME's accelerator text, using
 * xkbcommon for symbol names. Writing emits only the first writtenNames entries of modifierNames,
 * in table order. Parsing accepts every alias in the table in any case and returns a
 * DesktopShortcut whose keysym is lower-cased.
 */
#include "platform/linux/keys/GnomeAcceleratorText.h"

#include "platform/linux/keys/Keysyms.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <xkbcommon/xkbcommon.h>

namespace fw {

namespace {

struct ModifierName {
    std::string_view name;
    std::uint64_t flag;
};

// The first name of each modifier is the one GNOME writes, in the order it writes them; the others it also
// reads.
constexpr std::size_t writtenNames = 4;
// The written names come before the aliases, so find_if reaches them first; several names share
// one flag, so "<Ctrl><Primary>" sets the control bit just once.
constexpr ModifierName modifierNames[] = {
    {"Control", Keysyms::controlFlag}, {"Alt", Keysyms::optionFlag},      {"Shift", Keysyms::shiftFlag},
    {"Super", Keysyms::commandFlag},   {"Primary", Keysyms::controlFlag}, {"Ctrl", Keysyms::controlFlag},
    {"Ctl", Keysyms::controlFlag},     {"Mod1", Keysyms::optionFlag},     {"Mod4", Keysyms::commandFlag},
};

// Each byte goes through unsigned char so tolower never sees a negative value; strings of
// different lengths are never equal.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::optional<std::uint64_t> modifierFlag(std::string_view name) {
    const auto* found = std::ranges::find_if(
        modifierNames, [&](const ModifierName& modifier) { return sameIgnoringCase(modifier.name, name); });
    return found != std::end(modifierNames) ? std::optional(found->flag) : std::nullopt;
}

} // namespace

std::optional<std::string> gnomeAcceleratorText(std::uint32_t keysym, std::uint64_t flags) {
    char name[64] = {};
    // A keysym xkbcommon cannot name yields no text rather than a bare run of modifiers.
    if (xkb_keysym_get_name(keysym, name, sizeof name) <= 0) {
        return std::nullopt;
    }
    std::string accelerator;
    // Aliases are never written, and flag bits outside the four are dropped: control and shift
    // with the symbol a give "<Control><Shift>a".
    for (const auto& modifier : std::span(modifierNames).first(writtenNames)) {
        if (flags & modifier.flag) {
            accelerator += '<';
            accelerator += modifier.name;
            accelerator += '>';
        }
    }
    return accelerator + name;
}

std::optional<DesktopShortcut> parseGnomeAccelerator(std::string_view accelerator, std::string name) {
    DesktopShortcut chord{.name = std::move(name)};
    // Each bracketed prefix is consumed in turn: "<Primary><Shift>A" sets control, then shift, and
    // leaves "A". A missing '>' or an unknown name rejects the whole text.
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
    // An exact lookup comes first, then a case-insensitive one, so "DELETE" still resolves.
    xkb_keysym_t keysym = xkb_keysym_from_name(key.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (keysym == XKB_KEY_NoSymbol) {
        keysym = xkb_keysym_from_name(key.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    }
    // "disabled" is refused even where xkbcommon resolves it to a symbol.
    if (keysym == XKB_KEY_NoSymbol || key == "disabled") {
        return std::nullopt;
    }
    // "A" is stored as the keysym of "a", matching the lower-case symbol DesktopShortcut holds.
    chord.keysym = xkb_keysym_to_lower(keysym);
    return chord;
}

} // namespace fw

#include "platform/linux/wayland/kwin/KdeKeys.h"

#include "base/UnicodeText.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/keys/XkbKeymap.h"

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <xkbcommon/xkbcommon.h>

namespace fw {

namespace {

// Qt's key codes and modifier bits, which kglobalaccel speaks.
constexpr int qtShift = 0x02000000;
constexpr int qtControl = 0x04000000;
constexpr int qtAlt = 0x08000000;
constexpr int qtMeta = 0x10000000;
constexpr int qtKeypad = 0x20000000;
constexpr int qtF1 = 0x01000030;
constexpr int qtEnter = 0x01000005;

struct NamedKey {
    std::uint32_t keysym;
    int code;
    const char* name;
};

constexpr std::array namedKeys{
    NamedKey{XK_space, 0x20, "Space"},
    NamedKey{XK_Escape, 0x01000000, "Esc"},
    NamedKey{XK_Tab, 0x01000001, "Tab"},
    NamedKey{XK_BackSpace, 0x01000003, "Backspace"},
    NamedKey{XK_Return, 0x01000004, "Return"},
    NamedKey{XK_Insert, 0x01000006, "Ins"},
    NamedKey{XK_Delete, 0x01000007, "Del"},
    NamedKey{XK_Clear, 0x0100000b, "Clear"},
    NamedKey{XK_Home, 0x01000010, "Home"},
    NamedKey{XK_End, 0x01000011, "End"},
    NamedKey{XK_Left, 0x01000012, "Left"},
    NamedKey{XK_Up, 0x01000013, "Up"},
    NamedKey{XK_Right, 0x01000014, "Right"},
    NamedKey{XK_Down, 0x01000015, "Down"},
    NamedKey{XK_Page_Up, 0x01000016, "PgUp"},
    NamedKey{XK_Page_Down, 0x01000017, "PgDown"},
    NamedKey{XK_Help, 0x01000058, "Help"},
    NamedKey{XF86XK_AudioLowerVolume, 0x01000070, "Volume Down"},
    NamedKey{XF86XK_AudioMute, 0x01000071, "Volume Mute"},
    NamedKey{XF86XK_AudioRaiseVolume, 0x01000072, "Volume Up"},
    NamedKey{XF86XK_AudioPlay, 0x01000080, "Media Play"},
    NamedKey{XF86XK_AudioPrev, 0x01000082, "Media Previous"},
    NamedKey{XF86XK_AudioNext, 0x01000083, "Media Next"},
    NamedKey{XF86XK_LaunchA, 0x010000ae, "Launch (C)"},
    NamedKey{XF86XK_MonBrightnessUp, 0x010000b2, "Monitor Brightness Up"},
    NamedKey{XF86XK_MonBrightnessDown, 0x010000b3, "Monitor Brightness Down"},
    NamedKey{XF86XK_KbdBrightnessUp, 0x010000b5, "Keyboard Brightness Up"},
    NamedKey{XF86XK_KbdBrightnessDown, 0x010000b6, "Keyboard Brightness Down"},
    NamedKey{XF86XK_Eject, 0x010000b9, "Eject"},
    NamedKey{XF86XK_AudioRewind, 0x010000c5, "Media Rewind"},
    NamedKey{XF86XK_Display, 0x010000d1, "Display"},
    NamedKey{XF86XK_AudioForward, 0x01000102, "Media Fast Forward"},
    // What most layouts type at the places of F13 ... F18 and F20. Qt's Launch keys begin with My Computer
    // and the Calculator, so XF86Launch5 is Qt's Launch (7).
    NamedKey{XF86XK_Tools, 0x010000f1, "Tools"},
    NamedKey{XF86XK_Launch5, 0x010000a9, "Launch (7)"},
    NamedKey{XF86XK_Launch6, 0x010000aa, "Launch (8)"},
    NamedKey{XF86XK_Launch7, 0x010000ab, "Launch (9)"},
    NamedKey{XF86XK_Launch8, 0x010000ac, "Launch (A)"},
    NamedKey{XF86XK_Launch9, 0x010000ad, "Launch (B)"},
    NamedKey{XF86XK_AudioMicMute, 0x01000113, "Microphone Mute"},
    // The keypad's keys are their characters with the keypad's bit.
    NamedKey{XK_KP_Enter, qtKeypad | qtEnter, "Num+Enter"},
    NamedKey{XK_KP_Decimal, qtKeypad | '.', "Num+."},
    NamedKey{XK_KP_Multiply, qtKeypad | '*', "Num+*"},
    NamedKey{XK_KP_Add, qtKeypad | '+', "Num++"},
    NamedKey{XK_KP_Subtract, qtKeypad | '-', "Num+-"},
    NamedKey{XK_KP_Divide, qtKeypad | '/', "Num+/"},
    NamedKey{XK_KP_Equal, qtKeypad | '=', "Num+="},
};

struct Modifier {
    std::uint64_t flag;
    int code;
    const char* name;
};
// In the order KDE writes them.
constexpr std::array modifiers{
    Modifier{Keysyms::commandFlag, qtMeta, "Meta"}, Modifier{Keysyms::controlFlag, qtControl, "Ctrl"},
    Modifier{Keysyms::optionFlag, qtAlt, "Alt"}, Modifier{Keysyms::shiftFlag, qtShift, "Shift"}};

// Names KDE writes for keys the program binds by their first level's symbol: Shift+Tab types Backtab.
struct KeyAlias {
    std::uint32_t keysym;
    const char* name;
};
constexpr std::array keyAliases{KeyAlias{XK_Tab, "Backtab"}, KeyAlias{XK_Print, "Print"},
                                KeyAlias{XK_Pause, "Pause"}, KeyAlias{XK_Menu, "Menu"}};

// The symbol of a key as KDE names it, lower case as the key's first level types it.
std::optional<std::uint32_t> keysymOfKdeName(std::string_view name) {
    for (const NamedKey& key : namedKeys) {
        if (name == key.name) {
            return key.keysym;
        }
    }
    for (const KeyAlias& key : keyAliases) {
        if (name == key.name) {
            return key.keysym;
        }
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
        std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int number = std::atoi(std::string(name.substr(1)).c_str());
        return number >= 1 && number <= 35 ? std::optional(XK_F1 + static_cast<std::uint32_t>(number - 1))
                                           : std::nullopt;
    }
    if (name.size() == 5 && name.starts_with("Num+") && std::isdigit(static_cast<unsigned char>(name[4]))) {
        return XK_KP_0 + static_cast<std::uint32_t>(name[4] - '0');
    }
    // One character.
    if (graphemeCount(name) != 1) {
        return std::nullopt;
    }
    const xkb_keysym_t keysym = xkb_utf32_to_keysym(firstCodePoint(name));
    return keysym == XKB_KEY_NoSymbol ? std::nullopt : std::optional(xkb_keysym_to_lower(keysym));
}

std::optional<KdeKey> keyOfKeysym(std::uint32_t keysym) {
    const auto* named = std::find_if(namedKeys.begin(), namedKeys.end(),
                                     [&](const NamedKey& key) { return key.keysym == keysym; });
    if (named != namedKeys.end()) {
        return KdeKey{named->code, named->name};
    }
    if (keysym >= XK_F1 && keysym <= XK_F35) {
        const auto number = static_cast<int>(keysym - XK_F1);
        return KdeKey{qtF1 + number, "F" + std::to_string(number + 1)};
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
        const char digit = static_cast<char>('0' + (keysym - XK_KP_0));
        return KdeKey{qtKeypad | digit, std::string("Num+") + digit};
    }
    // Every other key that types a character is that character in upper case, as KWin reads a press. A dead
    // key (the acute accent where a German keyboard has the equals sign) types none and has no sequence:
    // KWin composes it before it looks for a shortcut, so one on it would never be matched.
    // xkbcommon 1.5 gives ß a capital that is no key symbol; Qt keeps ß as it is.
    xkb_keysym_t upper = xkb_keysym_to_upper(keysym);
    if (xkb_keysym_to_utf32(upper) == 0) {
        upper = keysym;
    }
    const std::uint32_t character = xkb_keysym_to_utf32(upper);
    if (character > ' ' && (character < 0x7f || character > 0x9f)) {
        char text[8] = {};
        xkb_keysym_to_utf8(upper, text, sizeof text);
        return KdeKey{static_cast<int>(character), text};
    }
    return std::nullopt;
}

// A character of Latin-1 (a dead key is none): what KWin keeps a modified key by.
bool isLatin(std::uint32_t keysym) {
    return keysym >= XK_space && keysym <= XK_ydiaeresis;
}

// Whether a layout types the symbol at a key other than the one at place.
bool typesElsewhere(const KeysymAt& layout, std::uint32_t keysym, std::uint32_t place) {
    constexpr std::uint32_t lastKeycode = 255;
    for (std::uint32_t keycode = evdevOffset; keycode <= lastKeycode; ++keycode) {
        if (keycode != place && layout(keycode) == keysym) {
            return true;
        }
    }
    return false;
}

// With a modifier held, KWin reads a key that types no Latin character by what the first of the layouts with
// a Latin character there types (Ctrl+ф is Ctrl+Q beside a French layout), unless a layout before that one
// types it at another key (Ctrl+ю stays so on "ru,us", where the Russian layout's "." sits at the slash's
// place). None where no layout has one there ("ru" alone).
std::optional<std::size_t> latinLayoutAt(std::uint32_t place, const std::vector<KeysymAt>& layouts) {
    for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
        const std::uint32_t keysym = (*layout)(place);
        if (!isLatin(keysym)) {
            continue;
        }
        const bool elsewhere = std::any_of(layouts.begin(), layout, [&](const KeysymAt& before) {
            return typesElsewhere(before, keysym, place);
        });
        return elsewhere ? std::nullopt : std::optional(static_cast<std::size_t>(layout - layouts.begin()));
    }
    return std::nullopt;
}

// What the first layout with a Latin character at the place types there shifted: how KWin reads a shifted
// key with another modifier held where the layout in use types no Latin character.
std::optional<std::uint32_t> firstLatinShifted(std::uint32_t place, const KeyboardSymbols& keyboard) {
    const auto latin = latinLayoutAt(place, keyboard.layoutsShifted);
    return latin ? std::optional(keyboard.layoutsShifted[*latin](place)) : std::nullopt;
}

// The symbol KWin reads a press by, and whether Shift stays part of the chord.
struct Reading {
    std::uint32_t keysym;
    bool shift;
};

// Shift on a key whose shifted symbol is more than its capital: KWin reads the character Shift types there in
// the layout in use, without Shift (Shift+1 is "!" on a US keyboard, "1" on a French one, where the key types
// "&"), and with another modifier held, by the first layout with a Latin character there (Ctrl+Shift+ю is
// Ctrl+> beside a US layout). None where Shift types the key's capital (Shift+A, Shift+ф read as Shift+A
// beside a US layout) or nothing else, unless that capital is no Latin character and another modifier is
// held: then too the first layout with a Latin character there shifted (Ctrl+Shift+ё is Ctrl+° beside a
// German layout, whose key there is a dead one).
std::optional<std::uint32_t> shiftedKWinReads(std::uint32_t place, std::uint32_t plain,
                                              const KeysymAt& shiftedIn, const KeyboardSymbols& keyboard,
                                              bool otherModifiers) {
    const std::uint32_t shifted = shiftedIn(place);
    if (shifted == 0) {
        return std::nullopt;
    }
    if (shifted == xkb_keysym_to_upper(plain)) {
        return otherModifiers && !isLatin(shifted) ? firstLatinShifted(place, keyboard) : std::nullopt;
    }
    const std::uint32_t typed = keyboard.activeShifted(place);
    if (otherModifiers && !isLatin(typed)) {
        if (const auto latin = firstLatinShifted(place, keyboard)) {
            return latin;
        }
    }
    return typed;
}

std::optional<Reading> kwinReads(const InputTap::Swallowable::Press& press, const KeyboardSymbols& keyboard) {
    if (press.code >= kMediaKeyCodeBase) {
        const auto media = Keysyms::keysymOfMediaKey(press.code - kMediaKeyCodeBase);
        return media ? std::optional(Reading{*media, true}) : std::nullopt;
    }
    const auto atPlace = keysymOfKeyAtPlace(press.code, keyboard.active);
    const auto place = positionOfKey(press.code);
    if (!atPlace || !place) {
        return atPlace ? std::optional(Reading{*atPlace, true}) : std::nullopt;
    }
    const std::uint64_t others = Keysyms::commandFlag | Keysyms::controlFlag | Keysyms::optionFlag;
    const bool shift = (press.flags & Keysyms::shiftFlag) != 0;
    // The layout KWin reads the key by: the one in use, or the first with a Latin character at a modified key
    // that types none.
    std::uint32_t plain = *atPlace;
    const KeysymAt* shiftedIn = &keyboard.activeShifted;
    if ((shift || (press.flags & others) != 0) && !isLatin(plain)) {
        if (const auto latin = latinLayoutAt(*place, keyboard.layouts)) {
            plain = keyboard.layouts[*latin](*place);
            shiftedIn = latin < keyboard.layoutsShifted.size() ? &keyboard.layoutsShifted[*latin] : nullptr;
        }
    }
    // Only where the program reads the key at its place and the keyboard's shifted symbols are known.
    if (shift && shiftedIn && *shiftedIn && keyboard.active(*place) == *atPlace) {
        if (const auto shifted =
                shiftedKWinReads(*place, plain, *shiftedIn, keyboard, (press.flags & others) != 0)) {
            return Reading{*shifted, false};
        }
    }
    return Reading{plain, true};
}

} // namespace

std::optional<KdeKey> kdeKeyOf(const InputTap::Swallowable::Press& press, const KeyboardSymbols& keyboard) {
    const auto reading = kwinReads(press, keyboard);
    auto key = reading ? keyOfKeysym(reading->keysym) : std::nullopt;
    if (!key) {
        return std::nullopt;
    }
    const std::uint64_t held = reading->shift ? press.flags : press.flags & ~Keysyms::shiftFlag;
    std::string prefix;
    for (const auto& modifier : modifiers) {
        if ((held & modifier.flag) != 0) {
            key->code |= modifier.code;
            prefix += std::string(modifier.name) + "+";
        }
    }
    key->text = prefix + key->text;
    return key;
}

std::optional<DesktopShortcut> parseKdeShortcut(std::string_view text, std::string name) {
    DesktopShortcut chord{.name = std::move(name)};
    for (bool more = true; more;) {
        more = false;
        for (const Modifier& modifier : modifiers) {
            const std::string prefix = std::string(modifier.name) + "+";
            // A lone "+" after the modifiers is the plus key.
            if (text.starts_with(prefix) && text.size() > prefix.size()) {
                chord.flags |= modifier.flag;
                text.remove_prefix(prefix.size());
                more = true;
            }
        }
    }
    const auto keysym = keysymOfKdeName(text);
    if (!keysym) {
        return std::nullopt;
    }
    chord.keysym = *keysym;
    return chord;
}

} // namespace fw

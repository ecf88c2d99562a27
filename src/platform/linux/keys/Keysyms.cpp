#include "platform/linux/keys/Keysyms.h"

#include "platform/InputEvent.h"

#define XK_MISCELLANY
#define XK_LATIN1
#define XK_XKB_KEYS
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>
#include <algorithm>
#include <iterator>
#include <utility>

namespace fw {

namespace {

// Virtual key codes (the positions of a US keyboard) and the symbols those positions type on one.
constexpr std::pair<std::int64_t, std::uint32_t> keyTable[] = {
    {0, XK_a},
    {1, XK_s},
    {2, XK_d},
    {3, XK_f},
    {4, XK_h},
    {5, XK_g},
    {6, XK_z},
    {7, XK_x},
    {8, XK_c},
    {9, XK_v},
    {10, XK_less},
    {11, XK_b},
    {12, XK_q},
    {13, XK_w},
    {14, XK_e},
    {15, XK_r},
    {16, XK_y},
    {17, XK_t},
    {18, XK_1},
    {19, XK_2},
    {20, XK_3},
    {21, XK_4},
    {22, XK_6},
    {23, XK_5},
    {24, XK_equal},
    {25, XK_9},
    {26, XK_7},
    {27, XK_minus},
    {28, XK_8},
    {29, XK_0},
    {30, XK_bracketright},
    {31, XK_o},
    {32, XK_u},
    {33, XK_bracketleft},
    {34, XK_i},
    {35, XK_p},
    {36, XK_Return},
    {37, XK_l},
    {38, XK_j},
    {39, XK_apostrophe},
    {40, XK_k},
    {41, XK_semicolon},
    {42, XK_backslash},
    {43, XK_comma},
    {44, XK_slash},
    {45, XK_n},
    {46, XK_m},
    {47, XK_period},
    {48, XK_Tab},
    {49, XK_space},
    {50, XK_grave},
    {51, XK_BackSpace},
    {53, XK_Escape},
    {54, XK_Super_R},
    {55, XK_Super_L},
    {56, XK_Shift_L},
    {57, XK_Caps_Lock},
    {58, XK_Alt_L},
    {59, XK_Control_L},
    {60, XK_Shift_R},
    {61, XK_Alt_R},
    {62, XK_Control_R},
    {64, XK_F17},
    {65, XK_KP_Decimal},
    {67, XK_KP_Multiply},
    {69, XK_KP_Add},
    {71, XK_Clear},
    {75, XK_KP_Divide},
    {76, XK_KP_Enter},
    {78, XK_KP_Subtract},
    {79, XK_F18},
    {80, XK_F19},
    {81, XK_KP_Equal},
    {82, XK_KP_0},
    {83, XK_KP_1},
    {84, XK_KP_2},
    {85, XK_KP_3},
    {86, XK_KP_4},
    {87, XK_KP_5},
    {88, XK_KP_6},
    {89, XK_KP_7},
    {90, XK_F20},
    {91, XK_KP_8},
    {92, XK_KP_9},
    {96, XK_F5},
    {97, XK_F6},
    {98, XK_F7},
    {99, XK_F3},
    {100, XK_F8},
    {101, XK_F9},
    {103, XK_F11},
    {105, XK_F13},
    {106, XK_F16},
    {107, XK_F14},
    {109, XK_F10},
    {111, XK_F12},
    {113, XK_F15},
    {114, XK_Help},
    {115, XK_Home},
    {116, XK_Page_Up},
    {117, XK_Delete},
    {118, XK_F4},
    {119, XK_End},
    {120, XK_F2},
    {121, XK_Page_Down},
    {122, XK_F1},
    {123, XK_Left},
    {124, XK_Right},
    {125, XK_Down},
    {126, XK_Up},
};

// System key types of the media keys and their XF86 symbols.
constexpr std::pair<std::int64_t, std::uint32_t> mediaTable[] = {
    {0, XF86XK_AudioRaiseVolume},
    {1, XF86XK_AudioLowerVolume},
    {2, XF86XK_MonBrightnessUp},
    {3, XF86XK_MonBrightnessDown},
    {7, XF86XK_AudioMute},
    {13, XF86XK_LaunchA},
    {14, XF86XK_Eject},
    {15, XF86XK_Display},
    {16, XF86XK_AudioPlay},
    {17, XF86XK_AudioNext},
    {18, XF86XK_AudioPrev},
    {19, XF86XK_AudioForward},
    {20, XF86XK_AudioRewind},
    {21, XF86XK_KbdBrightnessUp},
    {22, XF86XK_KbdBrightnessDown},
};

constexpr std::int64_t keyboardLightToggle = 23;

constexpr std::int64_t mediaKeySubtype = 8;
constexpr std::int64_t keyPressed = 0x0A;
constexpr std::int64_t keyReleased = 0x0B;

using Row = std::pair<std::int64_t, std::uint32_t>;

template <std::size_t N> std::optional<std::uint32_t> second(const Row (&table)[N], std::int64_t first) {
    const auto* found =
        std::find_if(std::begin(table), std::end(table), [&](const Row& row) { return row.first == first; });
    return found != std::end(table) ? std::optional(found->second) : std::nullopt;
}

template <std::size_t N> std::optional<std::int64_t> first(const Row (&table)[N], std::uint32_t second) {
    const auto* found = std::find_if(std::begin(table), std::end(table),
                                     [&](const Row& row) { return row.second == second; });
    return found != std::end(table) ? std::optional(found->first) : std::nullopt;
}

// Latin capitals share their key with the small letter.
std::uint32_t lowerCase(std::uint32_t keysym) {
    return keysym >= XK_A && keysym <= XK_Z ? keysym - XK_A + XK_a : keysym;
}

} // namespace

std::optional<std::uint32_t> Keysyms::keysymOfKey(std::int64_t virtualKey) {
    return second(keyTable, virtualKey);
}

std::optional<std::int64_t> Keysyms::keyOfKeysym(std::uint32_t keysym) {
    // The keypad's other level and the left-tab of Shift+Tab name the same keys.
    if (keysym == XK_ISO_Left_Tab) {
        keysym = XK_Tab;
    }
    if (keysym == XK_Meta_L) {
        keysym = XK_Alt_L;
    }
    return first(keyTable, lowerCase(keysym));
}

std::optional<std::uint32_t> Keysyms::keysymOfMediaKey(std::int64_t keyType) {
    if (keyType == keyboardLightToggle) {
        return XF86XK_KbdLightOnOff;
    }
    return second(mediaTable, keyType);
}

std::optional<std::int64_t> Keysyms::mediaKeyOfKeysym(std::uint32_t keysym) {
    if (keysym == XF86XK_KbdLightOnOff) {
        return keyboardLightToggle;
    }
    return first(mediaTable, keysym);
}

std::optional<std::uint64_t> Keysyms::flagOfKeysym(std::uint32_t keysym) {
    switch (keysym) {
    case XK_Super_L:
    case XK_Super_R:
        return commandFlag;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return optionFlag;
    case XK_Control_L:
    case XK_Control_R:
        return controlFlag;
    case XK_Shift_L:
    case XK_Shift_R:
        return shiftFlag;
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> Keysyms::keyCodeOfKeysym(std::uint32_t keysym) {
    if (const auto media = mediaKeyOfKeysym(keysym)) {
        return kMediaKeyCodeBase + *media;
    }
    return keyOfKeysym(keysym);
}

std::optional<InputEvent> Keysyms::keyEvent(std::uint32_t keysym, std::optional<std::int64_t> key, bool down,
                                            bool repeat) {
    InputEvent event;
    event.autorepeat = repeat;
    if (flagOfKeysym(keysym) || keysym == XK_Caps_Lock) {
        const auto modifier = keyOfKeysym(keysym);
        if (!modifier) {
            return std::nullopt;
        }
        event.type = InputEventType::flagsChanged;
        event.keyCode = *modifier;
        return event;
    }
    if (const auto media = mediaKeyOfKeysym(keysym)) {
        event.type = InputEventType::systemDefined;
        event.subtype = mediaKeySubtype;
        event.data1 = *media << 16 | (down ? keyPressed : keyReleased) << 8 | (repeat ? 1 : 0);
        return event;
    }
    if (!key) {
        return std::nullopt;
    }
    event.type = down ? InputEventType::keyDown : InputEventType::keyUp;
    event.keyCode = *key;
    return event;
}

} // namespace fw

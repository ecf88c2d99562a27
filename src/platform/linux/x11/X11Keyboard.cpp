#include "platform/linux/x11/X11Keyboard.h"

#include "platform/linux/keys/KeyPlaces.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/x11/Xcb.h"

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>
#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>
#include <utility>

namespace fw {

namespace {

constexpr int modifierRows = 8;
constexpr std::uint16_t lockMask = XCB_MOD_MASK_LOCK;

} // namespace

X11Keyboard X11Keyboard::load(xcb_connection_t* c) {
    X11Keyboard keyboard;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto keysCookie = xcb_get_keyboard_mapping(c, setup->min_keycode, count);
    const auto modifiersCookie = xcb_get_modifier_mapping(c);
    const XcbReply<xcb_get_keyboard_mapping_reply_t> keys{
        xcb_get_keyboard_mapping_reply(c, keysCookie, nullptr)};
    const XcbReply<xcb_get_modifier_mapping_reply_t> modifiers{
        xcb_get_modifier_mapping_reply(c, modifiersCookie, nullptr)};
    if (keys) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys.get());
        const int length = xcb_get_keyboard_mapping_keysyms_length(keys.get());
        keyboard.minKeycode_ = setup->min_keycode;
        keyboard.perKeycode_ = keys->keysyms_per_keycode;
        keyboard.keysyms_.assign(syms, syms + length);
        // A grab asks the way back for every bound key: one pass over the map answers them all.
        for (std::size_t row = 0;
             keyboard.perKeycode_ != 0 && row < keyboard.keysyms_.size() / keyboard.perKeycode_; ++row) {
            const auto keycode = static_cast<xcb_keycode_t>(keyboard.minKeycode_ + row);
            if (const auto key = keyboard.keyCodeAt(keycode)) {
                keyboard.keycodesOfKeys_.emplace(*key, keycode);
            }
        }
    }
    if (modifiers) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int length = xcb_get_modifier_mapping_keycodes_length(modifiers.get());
        if (length == modifierRows * modifiers->keycodes_per_modifier) {
            keyboard.perModifier_ = modifiers->keycodes_per_modifier;
            keyboard.modifierKeys_.assign(codes, codes + length);
        }
    }
    return keyboard;
}

void X11Keyboard::keepCurrent(xcb_connection_t* c, std::optional<X11Keyboard>& keyboard) {
    bool changed = !keyboard;
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
        changed = changed || (event->response_type & ~0x80) == XCB_MAPPING_NOTIFY;
    }
    if (changed) {
        keyboard = load(c);
    }
}

std::optional<std::int64_t> X11Keyboard::keyCodeAt(xcb_keycode_t keycode) const {
    return keyCodeAtPlace(keycode, [this](std::uint32_t code) {
        return code <= 0xff ? keysymAt(static_cast<xcb_keycode_t>(code)) : 0;
    });
}

std::optional<xcb_keycode_t> X11Keyboard::keycodeOfKey(std::int64_t key) const {
    const auto found = keycodesOfKeys_.find(key);
    return found != keycodesOfKeys_.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<xcb_keycode_t> X11Keyboard::keycodeToPost(std::int64_t key) const {
    const auto keycode = keycodeOfKey(key);
    if (keycode && functionKeyAtPlace(*keycode) == key && keysymAt(*keycode) != Keysyms::keysymOfKey(key)) {
        return std::nullopt;
    }
    return keycode;
}

std::optional<xcb_keycode_t> X11Keyboard::keycodeOf(std::uint32_t keysym) const {
    if (perKeycode_ == 0) {
        return std::nullopt;
    }
    // The unshifted level first, so that "1" is not found on a keypad key that types it with Num Lock.
    for (std::size_t level = 0; level < std::min<std::size_t>(perKeycode_, 2); ++level) {
        for (std::size_t index = level; index < keysyms_.size(); index += perKeycode_) {
            if (keysyms_[index] == keysym) {
                return static_cast<xcb_keycode_t>(minKeycode_ + index / perKeycode_);
            }
        }
    }
    return std::nullopt;
}

std::uint32_t X11Keyboard::keysymAt(xcb_keycode_t keycode) const {
    const std::size_t index = static_cast<std::size_t>(keycode - minKeycode_) * perKeycode_;
    return keycode >= minKeycode_ && perKeycode_ != 0 && index < keysyms_.size() ? keysyms_[index] : 0;
}

std::optional<xcb_keycode_t> X11Keyboard::spareKeycode() const {
    for (std::size_t row = keysyms_.size() / std::max<std::size_t>(perKeycode_, 1); row-- > 0;) {
        const auto first = keysyms_.begin() + static_cast<std::ptrdiff_t>(row * perKeycode_);
        const auto code = static_cast<xcb_keycode_t>(minKeycode_ + row);
        if (std::all_of(first, first + perKeycode_, [](xcb_keysym_t keysym) { return keysym == 0; }) &&
            modifierBitsOf(code) == 0 && !keyCodeAt(code)) {
            return code;
        }
    }
    return std::nullopt;
}

std::uint16_t X11Keyboard::modifierBitsOf(xcb_keycode_t keycode) const {
    std::uint16_t bits = 0;
    for (std::size_t index = 0; keycode != 0 && index < modifierKeys_.size(); ++index) {
        if (modifierKeys_[index] == keycode) {
            bits |= static_cast<std::uint16_t>(1U << (index / perModifier_));
        }
    }
    return bits;
}

std::uint16_t X11Keyboard::bitsOfKeysym(std::uint32_t keysym) const {
    const auto keycode = keycodeOf(keysym);
    return keycode ? modifierBitsOf(*keycode) : 0;
}

std::uint16_t X11Keyboard::modifierBitsOfFlags(std::uint64_t flags) const {
    std::uint16_t bits = 0;
    const std::pair<std::uint64_t, std::uint32_t> keys[] = {{Keysyms::commandFlag, XK_Super_L},
                                                            {Keysyms::optionFlag, XK_Alt_L},
                                                            {Keysyms::controlFlag, XK_Control_L},
                                                            {Keysyms::shiftFlag, XK_Shift_L}};
    for (const auto& [flag, keysym] : keys) {
        if ((flags & flag) != 0) {
            bits |= bitsOfKeysym(keysym);
        }
    }
    return bits;
}

std::uint16_t X11Keyboard::lockBits() const {
    return lockMask | bitsOfKeysym(XK_Num_Lock);
}

std::optional<xcb_keycode_t> X11Keyboard::keycodeOfFlag(std::uint64_t flag) const {
    const auto keycodes = keycodesOfFlag(flag);
    return keycodes.empty() ? std::nullopt : std::optional(keycodes.front());
}

std::vector<xcb_keycode_t> X11Keyboard::keycodesOfFlag(std::uint64_t flag) const {
    static constexpr std::array<std::tuple<std::uint64_t, std::uint32_t, std::uint32_t>, 4> sides{{
        {Keysyms::commandFlag, XK_Super_L, XK_Super_R},
        {Keysyms::optionFlag, XK_Alt_L, XK_Alt_R},
        {Keysyms::controlFlag, XK_Control_L, XK_Control_R},
        {Keysyms::shiftFlag, XK_Shift_L, XK_Shift_R},
    }};
    std::vector<xcb_keycode_t> keycodes;
    for (const auto& [each, left, right] : sides) {
        for (const std::uint32_t keysym : {left, right}) {
            const auto keycode = each == flag ? keycodeOf(keysym) : std::nullopt;
            // A right-hand key the layout made into something else (AltGr) does not hold the flag.
            if (keycode && (keysym == left || modifierBitsOf(*keycode) == bitsOfKeysym(left))) {
                keycodes.push_back(*keycode);
            }
        }
    }
    return keycodes;
}

} // namespace fw

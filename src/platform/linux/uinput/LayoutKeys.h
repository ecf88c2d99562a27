#pragma once

#include "platform/linux/keys/KeyPlaces.h"
#include "platform/linux/keys/KeyboardLayoutSource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace fw {

// The evdev keys that type key symbols without modifiers on the desktop's keyboard layout, for posting. The
// layout is read afresh each time a key is asked for, so a change in the desktop's settings is followed,
// and compiled again only when it changed. One thread at a time.
class LayoutKeys {
public:
    explicit LayoutKeys(KeyboardLayoutSource source);

    // The lowest key that types the symbol; none when no key of the layout does.
    std::optional<std::uint16_t> keyOf(std::uint32_t keysym);
    // The lowest key the program names by this key code, as the input tap reads it back; none when no key
    // of the layout has it.
    std::optional<std::uint16_t> keyOfKeyCode(std::int64_t keyCode);
    // The program's key code of the key, as the input tap reads it; none for a key the program has no code
    // for.
    std::optional<std::int64_t> keyCodeOf(std::uint16_t key);
    // The symbol the key types without modifiers; 0 for a key without one.
    std::uint32_t keysymAt(std::uint16_t key);
    // The symbols by key code (xkbcommon's) of the layout as it is now, kept as they are while it changes.
    KeysymAt keysymsNow();
    // The same of the layout in use and of every layout of the keyboard.
    KeyboardSymbols keyboardNow();

private:
    using Symbols = std::map<std::uint16_t, std::uint32_t>; // by key

    void follow();

    KeyboardLayoutSource source_;
    std::optional<KeyboardLayout> layout_;
    std::map<std::uint32_t, std::uint16_t> keys_;    // by symbol
    std::map<std::int64_t, std::uint16_t> keyCodes_; // by the program's key code
    std::map<std::uint16_t, std::int64_t> codesOfKeys_;
    // Shared with the symbols handed out, so a layout that changes leaves theirs as they were.
    std::shared_ptr<const Symbols> symbols_ = std::make_shared<const Symbols>();
    struct LayoutSymbols {
        std::shared_ptr<const Symbols> plain;
        std::shared_ptr<const Symbols> shifted; // with Shift held
    };
    std::vector<LayoutSymbols> layouts_; // in the desktop's order
    std::size_t activeLayout_ = 0;
};

// The symbols of the desktop's layout by key code (xkbcommon's) as it is at each call, for naming keys to the
// desktop's own shortcuts. One thread at a time.
KeysymsNow keysymsOfLayout(KeyboardLayoutSource source);
// The same with every layout of the keyboard.
KeyboardNow keyboardOfLayout(KeyboardLayoutSource source);

} // namespace fw

#pragma once

#include "platform/InputEvent.h"

#include <cstdint>
#include <optional>

namespace fw {

// The one translation between the program's key codes and modifier flags and the key symbols of a Linux
// keyboard, whichever back end read the key. Above the platform a key is a virtual key code and a modifier a
// flag bit; here it is a key symbol. Command is the Super key, option is Alt, control is Ctrl, shift is
// Shift; media keys are the XF86 keys (volume, brightness, play, ...), named by the system key type the
// program gives them.
class Keysyms {
public:
    // The modifiers a binding can ask for, as the program's flag bits.
    static constexpr std::uint64_t shiftFlag = 0x20000;
    static constexpr std::uint64_t controlFlag = 0x40000;
    static constexpr std::uint64_t optionFlag = 0x80000;
    static constexpr std::uint64_t commandFlag = 0x100000;

    // The symbol of a virtual key code; none for a code without a key here.
    static std::optional<std::uint32_t> keysymOfKey(std::int64_t virtualKey);
    // The virtual key code of a symbol, looked up by its lower-case form; none for a symbol we do not map.
    static std::optional<std::int64_t> keyOfKeysym(std::uint32_t keysym);
    // The XF86 symbol of a media key type, and back.
    static std::optional<std::uint32_t> keysymOfMediaKey(std::int64_t keyType);
    static std::optional<std::int64_t> mediaKeyOfKeysym(std::uint32_t keysym);
    // The flag a modifier key's symbol stands for; none for every other symbol.
    static std::optional<std::uint64_t> flagOfKeysym(std::uint32_t keysym);
    // The program's key code of a key that types the symbol without modifiers: a virtual key code, or the
    // media key code of an XF86 key; none for a symbol we do not map.
    static std::optional<std::int64_t> keyCodeOfKeysym(std::uint32_t keysym);
    // What a key that types the symbol without modifiers reports: a modifier or Caps Lock a flags change, an
    // XF86 key a media-key event, every other key a key down or up as `key`, the program's code the keyboard
    // gives it. Flags, sender and mark are the caller's to fill in; none for a key without a code.
    static std::optional<InputEvent> keyEvent(std::uint32_t keysym, std::optional<std::int64_t> key,
                                              bool down, bool repeat);
};

} // namespace fw

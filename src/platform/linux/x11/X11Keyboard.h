#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace fw {

// A server's keyboard map: which key codes carry which symbols, and which keys are modifiers. The program's
// own key codes and flags go through Keysyms.
class X11Keyboard {
public:
    // The server's keyboard and modifier maps, read in one round trip; empty when the server does not answer.
    static X11Keyboard load(xcb_connection_t* c);
    // Keeps a connection's copy of the maps current: loads it when there is none, and again when the server
    // said the maps changed. Takes every event waiting on the connection, which must select none.
    static void keepCurrent(xcb_connection_t* c, std::optional<X11Keyboard>& keyboard);

    // The program's key code of a key (keyCodeAtPlace); every key press the X11 tap reads goes through here.
    std::optional<std::int64_t> keyCodeAt(xcb_keycode_t keycode) const;
    // The first key whose program key code is `key`, the way back from keyCodeAt; none when no key has it.
    std::optional<xcb_keycode_t> keycodeOfKey(std::int64_t key) const;
    // The key to post as `key`: the way back, so that a key recorded on this layout posts that same key; but
    // none for a function key read only by its place, whose own symbol there (XF86Tools where F13 sits) the
    // receiving application would see instead of the function key.
    std::optional<xcb_keycode_t> keycodeToPost(std::int64_t key) const;

    // The first key code that carries the symbol in its first group; none when the keyboard lacks it.
    std::optional<xcb_keycode_t> keycodeOf(std::uint32_t keysym) const;
    // The symbol a key types without modifiers; 0 for a key without one.
    std::uint32_t keysymAt(xcb_keycode_t keycode) const;
    // The X modifier bits (ShiftMask ... Mod5Mask) a key sets while held.
    std::uint16_t modifierBitsOf(xcb_keycode_t keycode) const;
    // The X modifier bits of the program's flags: Super, Alt, Ctrl and Shift as this keyboard places them.
    std::uint16_t modifierBitsOfFlags(std::uint64_t flags) const;
    // The bits of Caps Lock and Num Lock, which a grab must accept in every combination.
    std::uint16_t lockBits() const;
    // The key to press for one modifier flag; none when the keyboard has no such key.
    std::optional<xcb_keycode_t> keycodeOfFlag(std::uint64_t flag) const;
    // Every key that can be pressed for one modifier flag, the left-hand one first.
    std::vector<xcb_keycode_t> keycodesOfFlag(std::uint64_t flag) const;

    // A key code without any symbol, from the top, where a symbol the keyboard lacks can be put; none when
    // every key has one. Never a key the program reads by its place (F19 has no symbol), which would then
    // read as the symbol put there.
    std::optional<xcb_keycode_t> spareKeycode() const;
    std::uint8_t keysymsPerKeycode() const { return perKeycode_; }

private:
    std::uint16_t bitsOfKeysym(std::uint32_t keysym) const;

    xcb_keycode_t minKeycode_ = 0;
    std::uint8_t perKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    std::map<std::int64_t, xcb_keycode_t> keycodesOfKeys_; // the first key code of each program key code
    std::uint8_t perModifier_ = 0;
    std::vector<xcb_keycode_t> modifierKeys_; // 8 rows of perModifier_ key codes
};

} // namespace fw

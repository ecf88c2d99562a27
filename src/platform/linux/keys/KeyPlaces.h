#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace fw {

// The program's virtual key codes name places on the keyboard: the key that sits where a US keyboard has
// that key. These give the place of a key code and back, for the typing keys whose symbol differs between
// layouts (letters, digits, punctuation). Key codes are X's and xkbcommon's: the kernel's plus 8.
std::optional<std::int64_t> keyAtPosition(std::uint32_t keycode);
std::optional<std::uint32_t> positionOfKey(std::int64_t virtualKey);

// F13 ... F20 at their places, which most layouts give other symbols or none; none at every other place.
std::optional<std::int64_t> functionKeyAtPlace(std::uint32_t keycode);

// The symbol each key code of a keyboard types without modifiers; 0 for a key without one.
using KeysymAt = std::function<std::uint32_t(std::uint32_t keycode)>;
// The symbols of the layout in use as it stands when asked, read then and fixed: a pass over many keys asks
// once, so that the layout is read once per pass rather than once or more per key.
using KeysymsNow = std::function<KeysymAt()>;

// What every layout of the keyboard types, in the desktop's order, beside the one in use: a desktop may read
// a key held with a modifier by another layout than the one in use. A keyboard of one layout is its symbols.
// Where known, the same with Shift held (a desktop may read Shift+1 by the "!" it types): one for the layout
// in use and one for each layout, or none.
struct KeyboardSymbols {
    KeyboardSymbols(KeysymAt only)
        : active(only)
        , layouts{std::move(only)} {}
    KeyboardSymbols(KeysymAt active, std::vector<KeysymAt> layouts, KeysymAt activeShifted,
                    std::vector<KeysymAt> layoutsShifted)
        : active(std::move(active))
        , layouts(std::move(layouts))
        , activeShifted(std::move(activeShifted))
        , layoutsShifted(std::move(layoutsShifted)) {}

    KeysymAt active;
    std::vector<KeysymAt> layouts;
    KeysymAt activeShifted;
    std::vector<KeysymAt> layoutsShifted;
};
// The keyboard as it stands when asked, read then and fixed, as KeysymsNow.
using KeyboardNow = std::function<KeyboardSymbols()>;

// The program's key code of a key, by the symbol it types without modifiers (so Shift+1 is the 1 key, and
// on a German keyboard the key left of U is Z), or by its place for a symbol the program has no name for
// (ß is the key where a US keyboard has the minus, F13 the kernel's KEY_F13 that types XF86Tools or nothing):
// a virtual key code, or the media key code of an XF86 key; none for a key we do not map. Both back ends
// read every key press through here, so a profile means the same key on X11 and on Wayland.
std::optional<std::int64_t> keyCodeAtPlace(std::uint32_t keycode, const KeysymAt& keysymAt);
// Every key code the program reads as virtualKey through keyCodeAtPlace, lowest first.
std::vector<std::uint32_t> keycodesReadAs(std::int64_t virtualKey, const KeysymAt& keysymAt);

// The symbol by which the desktop knows the key the program reads as virtualKey. A key the program reads at
// its place (a typing key where a US keyboard has it, F13 ... F20 at theirs) is what the layout types there
// where the program reads that place as this key: ß for the minus on a German keyboard, XF86Tools for F13;
// a shortcut on the key's own symbol would take another key of the layout (the German minus sits where a
// US keyboard has the slash), or wait for one the layout does not have. Every other key, and a key the
// layout has elsewhere (Z on a German keyboard), goes by its own symbol. None for a key without a symbol.
std::optional<std::uint32_t> keysymOfKeyAtPlace(std::int64_t virtualKey, const KeysymAt& keysymAt);
// A layout that types nothing, by which every key goes by its own symbol: how a person knows F13 where the
// layout types XF86Tools there.
KeysymAt ownSymbols();

} // namespace fw

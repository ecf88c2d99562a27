#include "platform/linux/keys/KeyPlaces.h"

#include "platform/InputEvent.h"
#include "platform/linux/keys/Keysyms.h"

#define XK_MISCELLANY
#include <X11/keysymdef.h>
#include <algorithm>
#include <iterator>
#include <utility>

namespace fw {

namespace {

// Key codes of the typing keys, row by row from the digits down, and the virtual key at each place.
constexpr std::pair<std::uint32_t, std::int64_t> places[] = {
    {49, 50}, {10, 18}, {11, 19}, {12, 20}, {13, 21}, {14, 23}, {15, 22}, {16, 26}, {17, 28}, {18, 25},
    {19, 29}, {20, 27}, {21, 24}, {24, 12}, {25, 13}, {26, 14}, {27, 15}, {28, 17}, {29, 16}, {30, 32},
    {31, 34}, {32, 31}, {33, 35}, {34, 33}, {35, 30}, {51, 42}, {38, 0},  {39, 1},  {40, 2},  {41, 3},
    {42, 5},  {43, 4},  {44, 38}, {45, 40}, {46, 37}, {47, 41}, {48, 39}, {94, 10}, {52, 6},  {53, 7},
    {54, 8},  {55, 9},  {56, 11}, {57, 45}, {58, 46}, {59, 43}, {60, 47}, {61, 44},
};

// F13 ... F20 sit at the kernel's KEY_F13 ... KEY_F20, X's key codes 191 to 198.
constexpr std::uint32_t f13Place = 191;
constexpr std::uint32_t functionKeysPastF12 = 8;

// Where the program reads a key by its place: a typing key where a US keyboard has it, F13 ... F20 at the
// kernel's codes for them.
std::optional<std::uint32_t> placeOfKey(std::int64_t virtualKey) {
    if (const auto typing = positionOfKey(virtualKey)) {
        return typing;
    }
    const auto own = Keysyms::keysymOfKey(virtualKey);
    if (own && *own >= XK_F13 && *own < XK_F13 + functionKeysPastF12) {
        return f13Place + (*own - XK_F13);
    }
    return std::nullopt;
}

bool typesUnnamedSymbol(std::uint32_t keycode, const KeysymAt& keysymAt) {
    const std::uint32_t keysym = keysymAt(keycode);
    return keysym != 0 && !Keysyms::keyOfKeysym(keysym) && !Keysyms::mediaKeyOfKeysym(keysym);
}

} // namespace

std::optional<std::int64_t> keyAtPosition(std::uint32_t keycode) {
    const auto* found = std::find_if(std::begin(places), std::end(places),
                                     [&](const auto& place) { return place.first == keycode; });
    return found != std::end(places) ? std::optional(found->second) : std::nullopt;
}

std::optional<std::uint32_t> positionOfKey(std::int64_t virtualKey) {
    const auto* found = std::find_if(std::begin(places), std::end(places),
                                     [&](const auto& place) { return place.second == virtualKey; });
    return found != std::end(places) ? std::optional(found->first) : std::nullopt;
}

std::optional<std::int64_t> functionKeyAtPlace(std::uint32_t keycode) {
    if (keycode < f13Place || keycode >= f13Place + functionKeysPastF12) {
        return std::nullopt;
    }
    return Keysyms::keyOfKeysym(XK_F13 + (keycode - f13Place));
}

std::optional<std::int64_t> keyCodeAtPlace(std::uint32_t keycode, const KeysymAt& keysymAt) {
    const std::uint32_t keysym = keysymAt(keycode);
    if (const auto media = Keysyms::mediaKeyOfKeysym(keysym)) {
        return kMediaKeyCodeBase + *media;
    }
    // A symbol the program names is its key, wherever the layout puts it; but a key only this layout has
    // (ß, ü on a German keyboard) takes its place's code, and a named symbol yields that code to it and
    // takes its own place's (the German minus, which sits where a US keyboard has the slash).
    const auto named = Keysyms::keyOfKeysym(keysym);
    if (!named) {
        // Most layouts give the function keys past F12 other symbols (XF86Tools, XF86Launch5 ...) or none.
        if (const auto function = functionKeyAtPlace(keycode)) {
            return function;
        }
        return keysym != 0 ? keyAtPosition(keycode) : std::nullopt;
    }
    const auto home = positionOfKey(*named);
    if (!home || *home == keycode || !typesUnnamedSymbol(*home, keysymAt)) {
        return named;
    }
    return keyAtPosition(keycode);
}

std::vector<std::uint32_t> keycodesReadAs(std::int64_t virtualKey, const KeysymAt& keysymAt) {
    // X's key codes: the kernel's plus 8, within a byte.
    constexpr std::uint32_t lowest = 8, highest = 255;
    std::vector<std::uint32_t> found;
    for (std::uint32_t keycode = lowest; keycode <= highest; ++keycode) {
        if (keyCodeAtPlace(keycode, keysymAt) == virtualKey) {
            found.push_back(keycode);
        }
    }
    return found;
}

std::optional<std::uint32_t> keysymOfKeyAtPlace(std::int64_t virtualKey, const KeysymAt& keysymAt) {
    if (const auto place = placeOfKey(virtualKey)) {
        const std::uint32_t keysym = keysymAt(*place);
        if (keysym != 0 && keyCodeAtPlace(*place, keysymAt) == virtualKey) {
            return keysym;
        }
    }
    return Keysyms::keysymOfKey(virtualKey);
}

KeysymAt ownSymbols() {
    return [](std::uint32_t) { return 0u; };
}

} // namespace fw

#pragma once

#include "platform/InputTap.h"
#include "platform/linux/keys/DesktopShortcut.h"
#include "platform/linux/keys/KeyPlaces.h"

#include <optional>
#include <string>
#include <string_view>

namespace fw {

// A press as KDE names a key sequence: Qt's key code with its modifier bits (what kglobalaccel takes), and
// its text ("Meta+Ctrl+Alt+Shift+M").
struct KdeKey {
    int code = 0;
    std::string text;
    bool operator==(const KdeKey&) const = default;
};

// The press's key sequence, through the program's one keysym table, by the symbol KWin reads the press by:
// what the layout in use types at the key's place where the program reads the key by its place
// (keysymOfKeyAtPlace), or with a modifier on a key that types no Latin character there, what another
// layout of the keyboard types at that place; with Shift on a key where Shift types more than the capital,
// the character Shift types there, without Shift. None for a key KDE has no code for.
std::optional<KdeKey> kdeKeyOf(const InputTap::Swallowable::Press& press, const KeyboardSymbols& keyboard);

// KDE's text of a key sequence ("Meta+Up", "Alt+Shift+Backtab", "Ctrl+F1") as a chord named `name`, by the
// symbol of its key's first level; none for text that names no key the program knows.
std::optional<DesktopShortcut> parseKdeShortcut(std::string_view text, std::string name);

} // namespace fw

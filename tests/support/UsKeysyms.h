#pragma once

#include "platform/linux/uinput/LayoutKeys.h"
#include "support/TemporaryFolder.h"

#include <memory>

namespace fw {

// The symbols by key code of a desktop whose layout is a US keyboard, as the test desktops' own (XF86Tools
// at F13's place).
inline KeysymAt usKeysyms() {
    const TemporaryFolder folder;
    return keysymsOfLayout(KeyboardLayoutSource(
        DesktopFamily::other,
        {.configHome = folder / "config", .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=\"us\"\n")}))();
}

// The same keyboard with what Shift types on it.
inline KeyboardSymbols usKeyboard() {
    const TemporaryFolder folder;
    return keyboardOfLayout(KeyboardLayoutSource(
        DesktopFamily::other,
        {.configHome = folder / "config", .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=\"us\"\n")}))();
}

// The same layout as it stands at each call: always a US keyboard.
inline KeysymsNow usKeysymsNow() {
    return [] { return usKeysyms(); };
}

} // namespace fw

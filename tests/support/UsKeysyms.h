#pragma once

#include "platform/linux/uinput/LayoutKeys.h"
#include "support/TemporaryFolder.h"

#include <memory>

namespace fw {

// The symbols by key code of a desktop whose layout is a US keyboard, as the test desktops' own (XF86Tools
// at F13's place).
inline KeysymAt usKeysyms() {
    auto folder = std::make_shared<TemporaryFolder>();
    auto keysyms = keysymsOfLayout(KeyboardLayoutSource(
        DesktopFamily::other,
        {.configHome = *folder / "config", .systemKeyboard = folder->put("keyboard", "XKBLAYOUT=\"us\"\n")}));
    return [folder, keysyms](std::uint32_t keycode) { return keysyms(keycode); };
}

} // namespace fw

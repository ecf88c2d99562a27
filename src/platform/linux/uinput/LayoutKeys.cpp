#include "platform/linux/uinput/LayoutKeys.h"

#include "platform/linux/keys/XkbKeymap.h"

#include <linux/input.h>

namespace fw {

LayoutKeys::LayoutKeys(KeyboardLayoutSource source)
    : source_(std::move(source)) {}

std::optional<std::uint16_t> LayoutKeys::keyOf(std::uint32_t keysym) {
    follow();
    const auto found = keys_.find(keysym);
    return found == keys_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::uint16_t> LayoutKeys::keyOfKeyCode(std::int64_t keyCode) {
    follow();
    const auto found = keyCodes_.find(keyCode);
    return found == keyCodes_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::int64_t> LayoutKeys::keyCodeOf(std::uint16_t key) {
    follow();
    const auto found = codesOfKeys_.find(key);
    return found == codesOfKeys_.end() ? std::nullopt : std::optional(found->second);
}

void LayoutKeys::follow() {
    const auto reading = source_.read();
    if (reading.layout == layout_) {
        return;
    }
    layout_ = reading.layout;
    keys_.clear();
    keyCodes_.clear();
    codesOfKeys_.clear();
    const auto keymap = XkbKeymap::compile(reading.layout);
    if (!keymap) {
        return;
    }
    // From the top down, so the lowest key stays.
    for (std::uint16_t code = KEY_MAX; code > 0; --code) {
        if (const std::uint32_t symbol = keymap->keysymAt(code); symbol != 0) {
            keys_[symbol] = code;
        }
        if (const auto keyCode = keymap->keyCodeAt(code)) {
            keyCodes_[*keyCode] = code;
            codesOfKeys_[code] = *keyCode;
        }
    }
}

} // namespace fw

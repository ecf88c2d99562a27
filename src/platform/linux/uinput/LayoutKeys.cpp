#include "platform/linux/uinput/LayoutKeys.h"

#include "platform/linux/keys/XkbKeymap.h"

#include <linux/input.h>

namespace fw {

LayoutKeys::LayoutKeys(KeyboardLayoutSource source)
    : source_(std::move(source)) {}

std::optional<std::uint16_t> LayoutKeys::keyOf(std::uint32_t keysym) {
    const auto reading = source_.read();
    if (reading.layout != layout_) {
        layout_ = reading.layout;
        keys_.clear();
        if (const auto keymap = XkbKeymap::compile(reading.layout)) {
            for (std::uint16_t code = KEY_MAX; code > 0; --code) {
                if (const std::uint32_t symbol = keymap->keysymAt(code); symbol != 0) {
                    keys_[symbol] = code; // from the top down, so the lowest key stays
                }
            }
        }
    }
    const auto found = keys_.find(keysym);
    return found == keys_.end() ? std::nullopt : std::optional(found->second);
}

} // namespace fw

#include "platform/linux/uinput/LayoutKeys.h"

#include "platform/linux/keys/XkbKeymap.h"

#include <linux/input.h>
#include <memory>

namespace fw {

namespace {

KeysymAt keysymsOf(std::shared_ptr<const std::map<std::uint16_t, std::uint32_t>> symbols) {
    return [symbols = std::move(symbols)](std::uint32_t keycode) -> std::uint32_t {
        if (keycode < evdevOffset || keycode - evdevOffset > KEY_MAX) {
            return 0;
        }
        const auto found = symbols->find(static_cast<std::uint16_t>(keycode - evdevOffset));
        return found == symbols->end() ? 0 : found->second;
    };
}

} // namespace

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

std::uint32_t LayoutKeys::keysymAt(std::uint16_t key) {
    follow();
    const auto found = symbols_->find(key);
    return found == symbols_->end() ? 0 : found->second;
}

KeysymAt LayoutKeys::keysymsNow() {
    follow();
    return keysymsOf(symbols_);
}

KeyboardSymbols LayoutKeys::keyboardNow() {
    follow();
    std::vector<KeysymAt> layouts;
    std::vector<KeysymAt> layoutsShifted;
    for (const auto& layout : layouts_) {
        layouts.push_back(keysymsOf(layout.plain));
        layoutsShifted.push_back(keysymsOf(layout.shifted));
    }
    auto activeShifted =
        layouts_.empty() ? std::make_shared<const Symbols>() : layouts_[activeLayout_].shifted;
    return {keysymsOf(symbols_), std::move(layouts), keysymsOf(std::move(activeShifted)),
            std::move(layoutsShifted)};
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
    auto symbols = std::make_shared<Symbols>();
    symbols_ = symbols;
    layouts_.clear();
    const auto keymap = XkbKeymap::compile(reading.layout);
    if (!keymap) {
        return;
    }
    for (std::uint32_t index = 0; index < keymap->layoutCount(); ++index) {
        auto plain = std::make_shared<Symbols>();
        auto shifted = std::make_shared<Symbols>();
        for (std::uint16_t code = 1; code <= KEY_MAX; ++code) {
            if (const std::uint32_t symbol = keymap->keysymIn(code, index); symbol != 0) {
                (*plain)[code] = symbol;
            }
            if (const std::uint32_t symbol = keymap->shiftedKeysymIn(code, index); symbol != 0) {
                (*shifted)[code] = symbol;
            }
        }
        layouts_.push_back({std::move(plain), std::move(shifted)});
    }
    activeLayout_ = keymap->activeLayout();
    // From the top down, so the lowest key stays.
    for (std::uint16_t code = KEY_MAX; code > 0; --code) {
        if (const std::uint32_t symbol = keymap->keysymAt(code); symbol != 0) {
            keys_[symbol] = code;
            (*symbols)[code] = symbol;
        }
        if (const auto keyCode = keymap->keyCodeAt(code)) {
            keyCodes_[*keyCode] = code;
            codesOfKeys_[code] = *keyCode;
        }
    }
}

KeysymsNow keysymsOfLayout(KeyboardLayoutSource source) {
    return [keys = std::make_shared<LayoutKeys>(std::move(source))] { return keys->keysymsNow(); };
}

KeyboardNow keyboardOfLayout(KeyboardLayoutSource source) {
    return [keys = std::make_shared<LayoutKeys>(std::move(source))] { return keys->keyboardNow(); };
}

} // namespace fw

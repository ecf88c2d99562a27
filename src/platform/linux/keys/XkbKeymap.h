#pragma once

#include "platform/linux/keys/KeyboardLayout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace fw {

// xkbcommon and X number keys as the evdev code plus this.
constexpr std::uint32_t evdevOffset = 8;

// A keyboard map compiled by xkbcommon from the desktop's layout, starting on the layout the desktop has in
// use, and the state of its keys, so that a layout switch made with the keyboard (an XKB option such as
// grp:alt_shift_toggle) is followed too. Keys are evdev codes (KEY_A ...). One thread at a time.
class XkbKeymap {
public:
    // Fails with the reason when xkbcommon cannot compile the layout (an unknown layout or variant).
    static tl::expected<XkbKeymap, std::string> compile(const KeyboardLayout& layout);

    // The symbol the key types without modifiers in the active layout; 0 for a key without one. The
    // program names a key by this symbol, as it does on X11.
    std::uint32_t keysymAt(std::uint32_t evdevCode) const;
    // The same in the layout at that index among those compiled, whichever is active.
    std::uint32_t keysymIn(std::uint32_t evdevCode, std::uint32_t layout) const;
    // What the key types there with Shift held; 0 for a key without a symbol.
    std::uint32_t shiftedKeysymIn(std::uint32_t evdevCode, std::uint32_t layout) const;
    // The program's key code of the key in the active layout (keyCodeAtPlace).
    std::optional<std::int64_t> keyCodeAt(std::uint32_t evdevCode) const;
    // Follows a key going down or up.
    void update(std::uint32_t evdevCode, bool down);
    // The modifiers the keys down make, as a Wayland keyboard tells them: masks of the keymap's modifier
    // indices, and the layout in effect.
    struct Modifiers {
        std::uint32_t depressed = 0;
        std::uint32_t latched = 0;
        std::uint32_t locked = 0;
        std::uint32_t layout = 0;
        bool operator==(const Modifiers&) const = default;
    };
    Modifiers modifiers() const;
    // The keymap in XKB's text format, as a Wayland keyboard hands it over.
    std::string text() const;
    // The index of the active layout among those compiled.
    std::uint32_t activeLayout() const;
    // How many layouts were compiled.
    std::uint32_t layoutCount() const;

private:
    struct Free {
        void operator()(xkb_context* context) const;
        void operator()(xkb_keymap* keymap) const;
        void operator()(xkb_state* state) const;
    };

    XkbKeymap() = default;

    std::unique_ptr<xkb_context, Free> context_;
    std::unique_ptr<xkb_keymap, Free> keymap_;
    std::unique_ptr<xkb_state, Free> state_;
};

} // namespace fw

#include "platform/linux/keys/XkbKeymap.h"

#include "platform/linux/keys/KeyPlaces.h"

#include <cstdlib>
#include <fmt/format.h>
#include <xkbcommon/xkbcommon.h>

namespace fw {

namespace {

const char* orNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

void XkbKeymap::Free::operator()(xkb_context* context) const {
    xkb_context_unref(context);
}
void XkbKeymap::Free::operator()(xkb_keymap* keymap) const {
    xkb_keymap_unref(keymap);
}
void XkbKeymap::Free::operator()(xkb_state* state) const {
    xkb_state_unref(state);
}

tl::expected<XkbKeymap, std::string> XkbKeymap::compile(const KeyboardLayout& layout) {
    XkbKeymap map;
    map.context_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!map.context_) {
        return tl::unexpected(std::string("xkbcommon cannot start"));
    }
    const xkb_rule_names names{.rules = orNull(layout.rules),
                               .model = orNull(layout.model),
                               .layout = orNull(layout.layout),
                               .variant = orNull(layout.variant),
                               .options = orNull(layout.options)};
    map.keymap_.reset(xkb_keymap_new_from_names(map.context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!map.keymap_) {
        return tl::unexpected(fmt::format("xkbcommon cannot compile the layout \"{}\" (variant \"{}\")",
                                          layout.layout, layout.variant));
    }
    map.state_.reset(xkb_state_new(map.keymap_.get()));
    if (!map.state_) {
        return tl::unexpected(std::string("xkbcommon cannot keep the keyboard's state"));
    }
    if (layout.active < xkb_keymap_num_layouts(map.keymap_.get())) {
        xkb_state_update_mask(map.state_.get(), 0, 0, 0, 0, 0, layout.active);
    }
    return map;
}

std::uint32_t XkbKeymap::keysymAt(std::uint32_t evdevCode) const {
    const xkb_keycode_t key = evdevCode + evdevOffset;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_.get(), key);
    return layout == XKB_LAYOUT_INVALID ? 0 : keysymIn(evdevCode, layout);
}

std::uint32_t XkbKeymap::keysymIn(std::uint32_t evdevCode, std::uint32_t layout) const {
    const xkb_keysym_t* syms = nullptr;
    const int count =
        xkb_keymap_key_get_syms_by_level(keymap_.get(), evdevCode + evdevOffset, layout, 0, &syms);
    return count > 0 ? syms[0] : 0;
}

std::uint32_t XkbKeymap::shiftedKeysymIn(std::uint32_t evdevCode, std::uint32_t layout) const {
    // A state of its own with Shift alone down: the key's type says which level Shift gives.
    const std::unique_ptr<xkb_state, Free> shifted(xkb_state_new(keymap_.get()));
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap_.get(), XKB_MOD_NAME_SHIFT);
    if (!shifted || shift == XKB_MOD_INVALID) {
        return 0;
    }
    xkb_state_update_mask(shifted.get(), 1u << shift, 0, 0, 0, 0, layout);
    return xkb_state_key_get_one_sym(shifted.get(), evdevCode + evdevOffset);
}

std::optional<std::int64_t> XkbKeymap::keyCodeAt(std::uint32_t evdevCode) const {
    return keyCodeAtPlace(evdevCode + evdevOffset, [this](std::uint32_t keycode) {
        return keycode >= evdevOffset ? keysymAt(keycode - evdevOffset) : 0;
    });
}

void XkbKeymap::update(std::uint32_t evdevCode, bool down) {
    xkb_state_update_key(state_.get(), evdevCode + evdevOffset, down ? XKB_KEY_DOWN : XKB_KEY_UP);
}

XkbKeymap::Modifiers XkbKeymap::modifiers() const {
    return {.depressed = xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_DEPRESSED),
            .latched = xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LATCHED),
            .locked = xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LOCKED),
            .layout = xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE)};
}

std::string XkbKeymap::text() const {
    const std::unique_ptr<char, decltype(&std::free)> text(
        xkb_keymap_get_as_string(keymap_.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
    return text ? std::string(text.get()) : std::string();
}

std::uint32_t XkbKeymap::layoutCount() const {
    return xkb_keymap_num_layouts(keymap_.get());
}

std::uint32_t XkbKeymap::activeLayout() const {
    const xkb_layout_index_t count = layoutCount();
    for (xkb_layout_index_t index = 0; index < count; ++index) {
        if (xkb_state_layout_index_is_active(state_.get(), index, XKB_STATE_LAYOUT_EFFECTIVE) > 0) {
            return index;
        }
    }
    return 0;
}

} // namespace fw

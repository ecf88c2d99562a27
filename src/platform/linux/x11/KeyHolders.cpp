#include "platform/linux/x11/KeyHolders.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <xcb/xinput.h>

namespace fw {

namespace {

bool isDown(const std::uint8_t* keys, xcb_keycode_t keycode) {
    return (keys[keycode / 8] >> (keycode % 8) & 1) != 0;
}

std::vector<KeyDevice> slaveKeyboards(xcb_connection_t* c) {
    std::vector<KeyDevice> devices;
    const XcbReply<xcb_input_xi_query_device_reply_t> reply{
        xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr)};
    if (!reply) {
        return devices;
    }
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem;
         xcb_input_xi_device_info_next(&it)) {
        if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD) {
            const std::string_view name(xcb_input_xi_device_info_name(it.data), it.data->name_len);
            devices.push_back(
                {it.data->deviceid, name.find("XTEST") != std::string_view::npos, it.data->attachment});
        }
    }
    return devices;
}

// The key state of one device, as its 32 bytes of bits; none when it has no keys or does not answer.
std::optional<std::array<std::uint8_t, 32>> keysOf(xcb_connection_t* c,
                                                   xcb_input_query_device_state_cookie_t cookie) {
    const XcbReply<xcb_input_query_device_state_reply_t> reply{
        xcb_input_query_device_state_reply(c, cookie, nullptr)};
    if (!reply) {
        return std::nullopt;
    }
    for (auto it = xcb_input_query_device_state_classes_iterator(reply.get()); it.rem;
         xcb_input_input_state_next(&it)) {
        if (it.data->class_id == XCB_INPUT_INPUT_CLASS_KEY) {
            const auto* key = reinterpret_cast<const xcb_input_key_state_t*>(it.data);
            std::array<std::uint8_t, 32> keys{};
            std::copy(std::begin(key->keys), std::end(key->keys), keys.begin());
            return keys;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<HeldKey> heldKeys(const XcbConnection& x, const std::function<bool(xcb_keycode_t)>& wanted) {
    xcb_connection_t* c = x.get();
    std::vector<HeldKey> held;
    const XcbReply<xcb_query_keymap_reply_t> core{xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr)};
    for (int code = 0; core && code < 256; ++code) {
        const auto keycode = static_cast<xcb_keycode_t>(code);
        if (isDown(core->keys, keycode) && wanted(keycode)) {
            held.push_back({keycode, {}});
        }
    }
    if (held.empty() || !x.xinput()) {
        return held;
    }
    const auto devices = slaveKeyboards(c);
    std::vector<xcb_input_query_device_state_cookie_t> cookies;
    for (const auto device : devices) {
        cookies.push_back(xcb_input_query_device_state(c, static_cast<std::uint8_t>(device.id)));
    }
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto keys = keysOf(c, cookies[i]);
        for (HeldKey& key : held) {
            if (keys && isDown(keys->data(), key.keycode)) {
                key.devices.push_back(devices[i]);
            }
        }
    }
    return held;
}

} // namespace fw

#pragma once

#include "platform/linux/x11/XcbConnection.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace fw {

// The slave keyboard of a test's X server: the XTest one, or the server's own, which stands for a person's.
inline std::uint16_t keyboardDevice(const XcbConnection& x, bool synthetic) {
    xcb_connection_t* c = x.get();
    const XcbReply<xcb_input_xi_query_device_reply_t> reply{
        xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr)};
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); reply && it.rem;
         xcb_input_xi_device_info_next(&it)) {
        const std::string_view name(xcb_input_xi_device_info_name(it.data), it.data->name_len);
        if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD &&
            (name.find("XTEST") != std::string_view::npos) == synthetic) {
            return it.data->deviceid;
        }
    }
    ADD_FAILURE() << "no such keyboard";
    return 0;
}

// A key pressed or released on one keyboard device, as a person's keyboard would.
inline void typeOn(const XcbConnection& x, std::uint16_t device, xcb_keycode_t keycode, bool down) {
    const auto type = static_cast<std::uint8_t>(
        x.xinput()->firstEvent + (down ? XCB_INPUT_DEVICE_KEY_PRESS : XCB_INPUT_DEVICE_KEY_RELEASE));
    const XcbReply<xcb_generic_error_t> error{xcb_request_check(
        x.get(), xcb_test_fake_input_checked(x.get(), type, keycode, XCB_CURRENT_TIME, x.root(), 0, 0,
                                             static_cast<std::uint8_t>(device)))};
    EXPECT_FALSE(error);
}

// The keys one keyboard device counts as down; the core keyboard may count others, or not these.
inline std::vector<xcb_keycode_t> keysDownOn(const XcbConnection& x, std::uint16_t device) {
    xcb_connection_t* c = x.get();
    const XcbReply<xcb_input_query_device_state_reply_t> reply{xcb_input_query_device_state_reply(
        c, xcb_input_query_device_state(c, static_cast<std::uint8_t>(device)), nullptr)};
    std::vector<xcb_keycode_t> down;
    for (auto it = xcb_input_query_device_state_classes_iterator(reply.get()); reply && it.rem;
         xcb_input_input_state_next(&it)) {
        if (it.data->class_id != XCB_INPUT_INPUT_CLASS_KEY) {
            continue;
        }
        const auto* keys = reinterpret_cast<const xcb_input_key_state_t*>(it.data);
        for (int code = 0; code < 256; ++code) {
            if ((keys->keys[code / 8] >> (code % 8) & 1) != 0) {
                down.push_back(static_cast<xcb_keycode_t>(code));
            }
        }
    }
    return down;
}

// Whether another client could take the master keyboard of a slave one now: no grab holds it.
inline bool keyboardFree(const XcbConnection& x, std::uint16_t slave) {
    xcb_connection_t* c = x.get();
    const XcbReply<xcb_input_xi_query_device_reply_t> devices{
        xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, slave), nullptr)};
    const std::uint16_t master = xcb_input_xi_query_device_infos_iterator(devices.get()).data->attachment;
    const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS;
    const XcbReply<xcb_input_xi_grab_device_reply_t> grab{xcb_input_xi_grab_device_reply(
        c,
        xcb_input_xi_grab_device(c, x.root(), XCB_CURRENT_TIME, XCB_NONE, master,
                                 XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC, 0, 1, &mask),
        nullptr)};
    xcb_input_xi_ungrab_device(c, XCB_CURRENT_TIME, master);
    return grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
}

} // namespace fw

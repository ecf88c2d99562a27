#include "platform/linux/x11/FakeInput.h"

#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace fw {

bool fakeInput(XcbConnection& x, PostedInputLedger& ledger, std::uint8_t type, std::uint32_t detail,
               std::int64_t marker) {
    const bool isKey = type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE;
    const bool down = type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS;
    ledger.posted(isKey ? PostedInputLedger::Kind::key : PostedInputLedger::Kind::button, detail, down,
                  marker);
    const auto cookie = xcb_test_fake_input_checked(x.get(), type, static_cast<std::uint8_t>(detail),
                                                    XCB_CURRENT_TIME, XCB_NONE, 0, 0, XCB_NONE);
    const XcbReply<xcb_generic_error_t> error{xcb_request_check(x.get(), cookie)};
    return !error;
}

bool fakeKeyOn(XcbConnection& x, PostedInputLedger& ledger, const KeyDevice& device, bool down,
               xcb_keycode_t keycode, std::int64_t marker) {
    if (device.synthetic || !x.xinput()) {
        return fakeInput(x, ledger, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, marker);
    }
    ledger.posted(PostedInputLedger::Kind::lift, keycode, down, marker);
    const auto type = static_cast<std::uint8_t>(
        x.xinput()->firstEvent + (down ? XCB_INPUT_DEVICE_KEY_PRESS : XCB_INPUT_DEVICE_KEY_RELEASE));
    const auto cookie = xcb_test_fake_input_checked(x.get(), type, keycode, XCB_CURRENT_TIME, x.root(), 0, 0,
                                                    static_cast<std::uint8_t>(device.id));
    const XcbReply<xcb_generic_error_t> error{xcb_request_check(x.get(), cookie)};
    return !error;
}

} // namespace fw

#include "platform/linux/x11/KeyRepeat.h"

#include "platform/linux/x11/Xcb.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/uio.h>
#include <xcb/xcbext.h>

namespace fw {

namespace {

// libxcb's binding of the keyboard extension is not among the libraries the program links: the two
// requests it needs are written out here, as the extension's protocol lays them out.
xcb_extension_t keyboardExtension{"XKEYBOARD", 0};

constexpr std::uint8_t useExtensionRequest = 0;
constexpr std::uint8_t getControlsRequest = 6;
constexpr std::uint16_t coreKeyboard = 0x100;
constexpr std::uint32_t repeatKeysControl = 1;

struct Request {
    std::uint8_t major = 0; // both filled in by libxcb
    std::uint8_t minor = 0;
    std::uint16_t length = 0;
    std::uint16_t first = 0;  // UseExtension: the wanted major version; GetControls: the device
    std::uint16_t second = 0; // UseExtension: the wanted minor version
};

struct ControlsReply {
    std::uint8_t responseType;
    std::uint8_t deviceID;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint8_t modifierFields[8];
    std::uint16_t virtualModifiers[2];
    std::uint16_t repeatDelay;
    std::uint16_t repeatInterval;
    std::uint16_t accessFields[12];
    std::uint32_t timeoutFields[2];
    std::uint32_t enabledControls;
    std::uint8_t perKeyRepeat[32];
};
static_assert(sizeof(ControlsReply) == 92);

XcbReply<std::uint8_t> ask(xcb_connection_t* c, std::uint8_t minor, Request request) {
    const xcb_protocol_request_t header{1, &keyboardExtension, minor, 0};
    iovec parts[3]{};
    parts[2] = {&request, sizeof request};
    const unsigned int sequence = xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &header);
    xcb_generic_error_t* error = nullptr;
    XcbReply<std::uint8_t> reply{static_cast<std::uint8_t*>(xcb_wait_for_reply(c, sequence, &error))};
    const XcbReply<xcb_generic_error_t> failed{error};
    return failed ? nullptr : std::move(reply);
}

} // namespace

KeyRepeat KeyRepeat::load(const std::string& display) {
    KeyRepeat repeat;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection{
        xcb_connect(display.c_str(), nullptr), &xcb_disconnect};
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c) != 0) {
        return repeat;
    }
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(c, &keyboardExtension);
    if (!present || !present->present) {
        return repeat;
    }
    const auto used = ask(c, useExtensionRequest, {.first = 1, .second = 0});
    if (!used ||
        used.get()[1] == 0) { // the second byte says whether the server supports the version asked for
        return repeat;
    }
    const auto controls = ask(c, getControlsRequest, {.first = coreKeyboard});
    if (!controls) {
        return repeat;
    }
    ControlsReply reply;
    std::memcpy(&reply, controls.get(), sizeof reply);
    repeat.enabled = (reply.enabledControls & repeatKeysControl) != 0;
    repeat.delay = std::chrono::milliseconds(reply.repeatDelay);
    repeat.interval = std::chrono::milliseconds(std::max<std::uint16_t>(reply.repeatInterval, 1));
    std::copy(std::begin(reply.perKeyRepeat), std::end(reply.perKeyRepeat), repeat.perKey.begin());
    return repeat;
}

} // namespace fw

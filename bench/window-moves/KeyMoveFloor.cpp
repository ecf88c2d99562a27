// The least any program can do for a key that maximises a window: it claims the key with a passive grab on
// the root, works out the maximised frame of the window before any press, and on each press sends that one
// _NET_MOVERESIZE_WINDOW from the thread that read the press, with no reply awaited. window-moves-floor.sh
// times it beside the program, so that what the X server and the window manager take under load shows apart
// from what the program adds. It runs until it is ended.
//
// With --answer the grab is synchronous, as a program's must be that decides on each press whether the key
// goes on to the window: the server holds the keyboard, the key's release and the grab's end until the
// program lets it go on, before sending the request or after. The two show what answering the held
// keyboard costs, and whether its place around the request matters.
//
//     fw_key_move_floor --window ID --key KEYCODE [--answer before|after]

#include "MoveResize.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <xcb/xcb.h>

using namespace bench;

int main(int argc, char** argv) {
    xcb_window_t window = 0;
    xcb_keycode_t key = 0;
    std::string answer; // none: the grab is asynchronous
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--window") {
            window = static_cast<xcb_window_t>(std::strtoul(argv[i + 1], nullptr, 0));
        } else if (name == "--key") {
            key = static_cast<xcb_keycode_t>(std::strtoul(argv[i + 1], nullptr, 0));
        } else if (name == "--answer") {
            answer = argv[i + 1];
        }
    }
    if (window == 0 || key == 0 || !(answer.empty() || answer == "before" || answer == "after")) {
        std::fprintf(stderr, "usage: %s --window ID --key KEYCODE [--answer before|after]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_client_message_event_t request = maximise(c, root, window); // worked out before any press
    const std::uint8_t keyboardMode = answer.empty() ? XCB_GRAB_MODE_ASYNC : XCB_GRAB_MODE_SYNC;
    const auto letGo = [c] {
        xcb_allow_events(c, XCB_ALLOW_ASYNC_KEYBOARD, XCB_CURRENT_TIME);
        xcb_flush(c);
    };
    // Caps Lock and Num Lock on or off, the key is claimed alike.
    for (const std::uint16_t locks : std::initializer_list<std::uint16_t>{
             0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}) {
        xcb_grab_key(c, 1, root, locks, key, XCB_GRAB_MODE_ASYNC, keyboardMode);
    }
    xcb_flush(c);
    while (Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) {
            continue;
        }
        if (answer == "before") {
            letGo();
        }
        sendToRoot(c, root, request);
        if (answer == "after") {
            letGo();
        }
    }
    xcb_disconnect(c);
    return 0;
}

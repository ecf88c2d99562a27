/*
 * Opens an X connection, creates a 400x400 window at the root's top left, and turns the key,
 * button and map events it receives into text lines. The constructor maps the window, waits for
 * its MapNotify line, gives it the input focus, and makes a round trip so the focus request is
 * done before returning. read() drains events into lines_ and pressed_, translating keycodes
 * through the keysym table that loadKeymap() fills. waitFor(), lines() and the header's helpers
 * all go through read(). When the connection failed, x_ stays null, and every one of them returns
 * what has already been gathered.
 */
#include "support/InputLogWindow.h"

#include "support/LoggedLines.h"

#include <algorithm>
#include <fmt/format.h>
#include <poll.h>

namespace fw {

InputLogWindow::InputLogWindow(const std::string& display) {
    auto opened = XcbConnection::open(display);
    if (!opened) {
        failure_ = opened.error();
        return;
    }
    x_ = std::move(*opened);
    xcb_connection_t* c = x_->get();
    window_ = xcb_generate_id(c);
    // The structure-notify mask is what delivers MapNotify, which the wait below looks for.
    const std::uint32_t values[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                    XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, x_->root(), 0, 0, 400, 400, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window_);
    xcb_flush(c);
    // The keymap is loaded before any wait, so key events read during it already translate.
    loadKeymap();
    if (!waitFor("MapNotify")) {
        failure_ = "the test window was never mapped";
        return;
    }
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    lines();
}

void InputLogWindow::loadKeymap() {
    xcb_connection_t* c = x_->get();
    const auto setup = xcb_get_setup(c);
    // Requests every keycode from min to max: min 8 and max 255 give 248 rows of
    // keysyms_per_keycode entries each.
    const XcbReply<xcb_get_keyboard_mapping_reply_t> keys{xcb_get_keyboard_mapping_reply(
        c,
        xcb_get_keyboard_mapping(c, setup->min_keycode,
                                 static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr)};
    // When no reply came, the old table stays; an empty table makes every lookup yield 0.
    if (keys) {
        const auto* syms = xcb_get_keyboard_mapping_keysyms(keys.get());
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(keys.get()));
        minKeycode_ = setup->min_keycode;
        perKeycode_ = keys->keysyms_per_keycode;
    }
}

InputLogWindow::~InputLogWindow() {
    if (x_) {
        xcb_destroy_window(x_->get(), window_);
        // Flushes so the destroy request is sent while the connection still exists.
        xcb_flush(x_->get());
    }
}

bool InputLogWindow::waitFor(const std::string& line, std::chrono::milliseconds deadline) {
    // Reads for at most the time left; with no connection it answers false, so the wait ends at
    // once.
    return waitForLoggedLine(lines_, line, deadline, [this](std::chrono::milliseconds left) {
        if (x_) {
            read(left);
        }
        return x_ != nullptr;
    });
}

std::vector<std::string> InputLogWindow::lines() {
    if (x_) {
        // A round trip: everything the server sent before it is then in.
        const XcbReply<xcb_get_input_focus_reply_t> focus{
            xcb_get_input_focus_reply(x_->get(), xcb_get_input_focus(x_->get()), nullptr)};
        // A zero timeout takes in only what has already arrived.
        read(std::chrono::milliseconds(0));
    }
    return lines_;
}

void InputLogWindow::read(std::chrono::milliseconds timeout) {
    // Flushes first so pending requests reach the server before this waits on its answer.
    xcb_flush(x_->get());
    // Events a reply brought along wait in xcb's queue, where poll() cannot see them.
    XcbReply<xcb_generic_event_t> first{xcb_poll_for_event(x_->get())};
    // Only when xcb's queue is empty is the socket polled, up to the timeout, and then checked
    // once more.
    if (!first) {
        pollfd fd{x_->fileDescriptor(), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(timeout.count()));
        first.reset(xcb_poll_for_event(x_->get()));
    }
    for (XcbReply<xcb_generic_event_t> event = std::move(first); event;
         event.reset(xcb_poll_for_event(x_->get()))) {
        // Clears the high bit that marks events sent by another client, so those log the same way.
        const auto type = event->response_type & ~0x80;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            // Takes the first keysym of the keycode's row. For example, keycode 38 with min 8 and
            // 7 per keycode gives (38-8)*7 = 210.
            const std::size_t index = static_cast<std::size_t>(key->detail - minKeycode_) * perKeycode_;
            if (type == XCB_KEY_PRESS) {
                // Only presses are recorded as keycodes; releases appear only in the lines.
                pressed_.push_back(key->detail);
            }
            // A keycode outside the table logs keysym 0.
            lines_.push_back(fmt::format("{} {:#x} state={:#x}",
                                         type == XCB_KEY_PRESS ? "KeyPress" : "KeyRelease",
                                         index < keysyms_.size() ? keysyms_[index] : 0, key->state));
        } else if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
            const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event.get());
            lines_.push_back(fmt::format("{} {} state={:#x}",
                                         type == XCB_BUTTON_PRESS ? "ButtonPress" : "ButtonRelease",
                                         button->detail, button->state));
        } else if (type == XCB_MAPPING_NOTIFY) {
            // A keyboard mapping change reloads the table, so later keys translate by the new
            // layout.
            loadKeymap();
        } else if (type == XCB_MAP_NOTIFY) {
            lines_.push_back("MapNotify");
        }
    }
}

} // namespace fw

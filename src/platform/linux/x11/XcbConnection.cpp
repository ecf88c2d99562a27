/*
 * Opens the program's own xcb connection, picks its screen from the setup, and learns which of
 * RandR, XInput and XTest the server offers and at what version. open connects, walks to the
 * screen that xcb_connect reported, and hands the pieces to the private constructor. The
 * constructor prefetches the three extensions' data, loads the atoms, and then calls
 * queryExtensions. That method reads the prefetched presence, sends every version query before it
 * collects any reply, and drops an extension whose query fails. A failure in open disconnects
 * first and returns a message built partly from connectionError.
 */
#include "platform/linux/x11/XcbConnection.h"

#include <fmt/format.h>
#include <xcb/randr.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace fw {

namespace {

// Turns the code from xcb_connection_has_error into the reason shown after "cannot connect". Any
// code not listed here, including the plain socket error, gets the unreachable-or-refused wording.
std::string connectionError(int code) {
    switch (code) {
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
        return "an extension is not supported";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return "out of memory";
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "the display name cannot be parsed";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the server has no such screen";
    default:
        return "the server cannot be reached or refused the connection";
    }
}

// Reads the data that the constructor prefetched. The versions start at zero and are filled in by
// settle once the server answers the version query.
std::optional<XcbExtension> presence(xcb_connection_t* c, xcb_extension_t* id) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, id);
    if (!data || !data->present) {
        return std::nullopt;
    }
    return XcbExtension{data->major_opcode, data->first_event, data->first_error, 0, 0};
}

// The version the server agreed on; an extension whose version query failed counts as absent.
template <typename Reply> void settle(std::optional<XcbExtension>& extension, XcbReply<Reply> reply) {
    // extension already holds a value here, because queryExtensions calls settle only after
    // presence has found the extension.
    if (!reply) {
        extension.reset();
        return;
    }
    extension->majorVersion = reply->major_version;
    extension->minorVersion = reply->minor_version;
}

} // namespace

tl::expected<std::unique_ptr<XcbConnection>, std::string>
XcbConnection::open(const std::string& displayName) {
    int screenNumber = 0;
    // An empty name passes a null display, so xcb reads $DISPLAY. screenNumber comes back as the
    // screen the name selects: 0 for ":1", 1 for ":1.1".
    xcb_connection_t* c = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // disconnected to free it.
    if (const int error = xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return tl::unexpected(fmt::format("cannot connect to the X server {}: {}",
                                          displayName.empty() ? "of $DISPLAY" : displayName,
                                          connectionError(error)));
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps screenNumber times through the setup's roots and checks rem on each step. With one
    // screen and screenNumber 2, the first step leaves rem at 0 and the loop stops instead of
    // walking past the list.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    // rem 0 covers both a setup that lists no screens and a screen number beyond the last one.
    if (screens.rem == 0) {
        xcb_disconnect(c);
        return tl::unexpected(fmt::format("the X server {} has no screen {}", displayName, screenNumber));
    }
    // The constructor is private, so std::make_unique cannot reach it, and the pointer is built
    // from new instead.
    return std::unique_ptr<XcbConnection>(new XcbConnection(c, screens.data, screenNumber));
}

XcbConnection::XcbConnection(xcb_connection_t* c, const xcb_screen_t* screen, int screenNumber)
    : c_(c)
    , screen_(screen)
    , screenNumber_(screenNumber) {
    // The extension queries go out before the atoms are collected: one wait for both.
    xcb_prefetch_extension_data(c_, &xcb_randr_id);
    xcb_prefetch_extension_data(c_, &xcb_input_id);
    xcb_prefetch_extension_data(c_, &xcb_test_id);
    atoms_ = Atoms::load(c_);
    // Runs last because it reads the extension data prefetched above through c_, which the
    // initialiser list has already set.
    queryExtensions();
}

XcbConnection::~XcbConnection() {
    // Frees the connection along with its setup. screen_ points into that setup and is dead after
    // this.
    xcb_disconnect(c_);
}

void XcbConnection::queryExtensions() {
    randr_ = presence(c_, &xcb_randr_id);
    xinput_ = presence(c_, &xcb_input_id);
    xtest_ = presence(c_, &xcb_test_id);

    // A cookie exists only for an extension the server lists, since a request to an absent
    // extension would fail. All the queries go out before any reply is awaited, so they share one
    // wait.
    std::optional<xcb_randr_query_version_cookie_t> randrCookie;
    std::optional<xcb_input_xi_query_version_cookie_t> xinputCookie;
    std::optional<xcb_test_get_version_cookie_t> xtestCookie;
    if (randr_) {
        // The version asked for is the one this client speaks. settle stores the server's answer,
        // and atLeast checks against that stored answer.
        randrCookie = xcb_randr_query_version(c_, 1, 5);
    }
    if (xinput_) {
        xinputCookie = xcb_input_xi_query_version(c_, 2, 2);
    }
    if (xtest_) {
        xtestCookie = xcb_test_get_version(c_, 2, 2);
    }
    if (randrCookie) {
        settle(randr_, XcbReply<xcb_randr_query_version_reply_t>{
                           xcb_randr_query_version_reply(c_, *randrCookie, nullptr)});
    }
    if (xinputCookie) {
        settle(xinput_, XcbReply<xcb_input_xi_query_version_reply_t>{
                            xcb_input_xi_query_version_reply(c_, *xinputCookie, nullptr)});
    }
    if (xtestCookie) {
        settle(xtest_,
               XcbReply<xcb_test_get_version_reply_t>{xcb_test_get_version_reply(c_, *xtestCookie, nullptr)});
    }
}

} // namespace fw

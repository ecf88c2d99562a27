#pragma once

#include "platform/linux/x11/Atoms.h"
#include "platform/linux/x11/Xcb.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <xcb/xcb.h>

namespace fw {

// An extension the server offers: where its requests, events and errors are numbered, and the version both
// sides agreed on (the version query also tells the server which version this client speaks).
struct XcbExtension {
    std::uint8_t majorOpcode = 0;
    std::uint8_t firstEvent = 0;
    std::uint8_t firstError = 0;
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;

    // Whether the agreed version is at least major.minor.
    bool atLeast(std::uint32_t major, std::uint32_t minor) const {
        return majorVersion > major || (majorVersion == major && minorVersion >= minor);
    }
};

// One connection of our own to an X server (never Qt's): its screen, root window, the program's atoms and
// the extensions the services use. A connection serves one thread at a time; a service that is used from
// several threads opens one per thread or guards its own.
class XcbConnection {
public:
    // Connects to the display (":1", or "" for $DISPLAY) and learns its atoms and extensions in two round
    // trips. The error says why there is no connection.
    static tl::expected<std::unique_ptr<XcbConnection>, std::string> open(const std::string& displayName);

    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* get() const { return c_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }
    int screenNumber() const { return screenNumber_; }
    const Atoms& atoms() const { return atoms_; }
    xcb_atom_t operator[](Atom atom) const { return atoms_[atom]; }

    // RandR, asked for 1.5; XInput, asked for 2.2; XTest, asked for 2.2. Nothing where the server lacks one.
    const std::optional<XcbExtension>& randr() const { return randr_; }
    const std::optional<XcbExtension>& xinput() const { return xinput_; }
    const std::optional<XcbExtension>& xtest() const { return xtest_; }

    // True once the connection has failed for good (the server went away, or a protocol error on our side);
    // every request on it is then lost.
    bool broken() const { return xcb_connection_has_error(c_) != 0; }
    // For a poll() loop that waits for events.
    int fileDescriptor() const { return xcb_get_file_descriptor(c_); }
    void flush() const { xcb_flush(c_); }

private:
    XcbConnection(xcb_connection_t* c, const xcb_screen_t* screen, int screenNumber);
    void queryExtensions();

    xcb_connection_t* c_;
    const xcb_screen_t* screen_;
    int screenNumber_;
    Atoms atoms_;
    std::optional<XcbExtension> randr_;
    std::optional<XcbExtension> xinput_;
    std::optional<XcbExtension> xtest_;
};

} // namespace fw

#pragma once

#include "platform/linux/x11/XcbConnection.h"

namespace fw {

// Holds the X server for one connection while it lives: the server handles no other client's requests
// meanwhile, the input they fake included. Both ends go out at once, so that the hold is in force once made,
// and its end never waits in the connection's buffer while every other client does.
class ServerGrab {
public:
    explicit ServerGrab(const XcbConnection& x);
    ~ServerGrab();
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    const XcbConnection& x_;
};

} // namespace fw

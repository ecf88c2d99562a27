#pragma once

#include "base/FileDescriptor.h"
#include "platform/RunningApplication.h"
#include "platform/linux/x11/X11Session.h"
#include "platform/linux/x11/X11Windows.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fw {

// The running applications of the window manager's clients: each process with a window once (a client whose
// process neither it nor the server names counts as one of its own), in the order its first window appears
// in the client list, named and identified by its windows' WM_CLASS class. Without one, a process has no
// name, and a client that stands for one is named by its X connection ("X client 0x1e00000").
std::vector<RunningApplication> applicationsOf(const std::vector<ClientWindow>& clients);

// The running applications as the window manager's client list last announced them, over a connection of
// its own: read when made, and again on the "x11-clients" thread whenever the root's _NET_CLIENT_LIST
// changes, so that a caller asking for every row of a long list never waits for the server. Without an
// X11 desktop there are none, and the owner's own connection tells why. Any thread.
class ClientApplications {
public:
    explicit ClientApplications(const X11Display& display);
    ~ClientApplications();
    ClientApplications(const ClientApplications&) = delete;
    ClientApplications& operator=(const ClientApplications&) = delete;

    // The first one with that bundle id.
    std::optional<RunningApplication> withBundleId(const std::string& bundleId) const;

private:
    // On the "x11-clients" thread: reads the list again after each change until the connection breaks or
    // stop_ is written to.
    void follow(XcbConnection& connection);
    using NextEvent = xcb_generic_event_t* (*)(xcb_connection_t*);
    // Whether the server announced a new client list among the events next takes (those queued, or those
    // queued and on the socket).
    bool clientListChanged(XcbConnection& connection, NextEvent next) const;
    void read(XcbConnection& connection);

    std::unique_ptr<XcbConnection> connection_;
    mutable std::mutex lock_; // guards applications_
    std::vector<RunningApplication> applications_;
    FileDescriptor stopReading_, stop_;
    std::thread follower_;
};

} // namespace fw

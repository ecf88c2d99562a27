#include "platform/linux/x11/ClientApplications.h"

#include "platform/linux/x11/ClientApplicationId.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace fw {

std::vector<RunningApplication> applicationsOf(const std::vector<ClientWindow>& clients) {
    std::vector<RunningApplication> applications;
    for (const auto& client : clients) {
        if (std::ranges::find(applications, client.pid, &RunningApplication::pid) != applications.end()) {
            continue;
        }
        RunningApplication application{client.pid, client.applicationClass, std::nullopt};
        if (!client.applicationClass.empty()) {
            application.name = client.applicationClass;
        } else if (!isProcessId(client.pid)) {
            // Its number is no process's: named as the X server knows the client, by its resource-id base.
            application.name = fmt::format("X client {:#x}", client.pid & ~clientApplicationBase);
        }
        applications.push_back(std::move(application));
    }
    return applications;
}

ClientApplications::ClientApplications(const X11Display& display) {
    if (!display) {
        return;
    }
    auto opened = XcbConnection::open(*display);
    int ends[2];
    if (!opened || ::pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    connection_ = std::move(*opened);
    XcbConnection* connection = connection_.get();
    stopReading_ = FileDescriptor(ends[0]);
    stop_ = FileDescriptor(ends[1]);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection->get(), connection->root(), XCB_CW_EVENT_MASK, &mask);
    // Watched before the first read, so that no change between the two goes unnoticed.
    read(*connection);
    follower_ = std::thread([this, connection] { follow(*connection); });
}

ClientApplications::~ClientApplications() {
    if (follower_.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const auto written = ::write(stop_.get(), &stop, 1);
        follower_.join();
    }
}

std::optional<RunningApplication> ClientApplications::withBundleId(const std::string& bundleId) const {
    std::lock_guard hold(lock_);
    const auto found = std::ranges::find(applications_, bundleId, &RunningApplication::bundleId);
    return found != applications_.end() ? std::optional(*found) : std::nullopt;
}

void ClientApplications::follow(XcbConnection& connection) {
    pthread_setname_np(pthread_self(), "x11-clients");
    for (;;) {
        // A read queues the events that came while it waited, which may tell of a later change: they are
        // looked at before the wait, which only the socket wakes.
        while (clientListChanged(connection, xcb_poll_for_queued_event)) {
            read(connection);
        }
        std::array<pollfd, 2> waits{
            {{connection.fileDescriptor(), POLLIN, 0}, {stopReading_.get(), POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (waits[1].revents != 0 || connection.broken()) {
            return;
        }
        if (clientListChanged(connection, xcb_poll_for_event)) {
            read(connection);
        }
    }
}

bool ClientApplications::clientListChanged(XcbConnection& connection, NextEvent next) const {
    bool changed = false;
    while (XcbReply<xcb_generic_event_t> event{next(connection.get())}) {
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            changed = changed || property->atom == connection[Atom::netClientList];
        }
    }
    return changed;
}

void ClientApplications::read(XcbConnection& connection) {
    // Each read drains what came before its reply, which it already reflects.
    auto applications = applicationsOf(X11Windows(connection).clients());
    std::lock_guard hold(lock_);
    applications_ = std::move(applications);
}

} // namespace fw

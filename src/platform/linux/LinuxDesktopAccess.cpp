/*
 * Gathers what this desktop lets the program reach, once per read. The X server's part comes from
 * readServer on the first read and is kept in server_. The trackpad list is built on the first
 * read and then patched from udev's announcements through take(). Readability, Wayland devices,
 * /dev/uinput, the posting service and the channel are asked again on every read. On GNOME Shell
 * the extension poll's last state sets the channel's problem and handles enableChannel; elsewhere
 * the base class enables it.
 */
#include "platform/linux/LinuxDesktopAccess.h"

#include "platform/linux/evdev/InputDevices.h"
#include "platform/linux/x11/XcbConnection.h"

#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace fw {

namespace {

// Only the X part is filled. A missing display or a failed connection sets displayProblem and
// leaves every other field at its default. XInput's version is written as major.minor, e.g. "2.3",
// and is marked usable when atLeast(2, 2) holds.
DesktopReadings readServer(const X11Display& display) {
    DesktopReadings readings;
    if (!display) {
        readings.displayProblem = display.error();
        return readings;
    }
    auto connection = XcbConnection::open(*display);
    if (!connection) {
        readings.displayProblem = connection.error();
        return readings;
    }
    readings.display = *display;
    if (const auto& xinput = (*connection)->xinput()) {
        readings.xinput = std::to_string(xinput->majorVersion) + "." + std::to_string(xinput->minorVersion);
        readings.xinputUsable = xinput->atLeast(2, 2);
    }
    readings.xtest = (*connection)->xtest().has_value();
    return readings;
}

} // namespace

LinuxDesktopAccess::LinuxDesktopAccess(X11Display display, std::optional<std::string> wayland,
                                       bool gnomeShell, std::function<DesktopPosting()> posting,
                                       std::string channel, std::function<std::string()> channelFailure,
                                       std::string channelFix)
    : display_(std::move(display))
    , wayland_(std::move(wayland))
    , posting_(std::move(posting))
    , channel_(std::move(channel))
    , channelFailure_(std::move(channelFailure))
    , channelFix_(std::move(channelFix)) {
    if (gnomeShell) {
        gnomeShell_.emplace();
    }
}

DesktopReadings LinuxDesktopAccess::read() {
    // The result is kept even when it carries a displayProblem, so a failing server is not asked
    // again on later reads.
    if (!server_) {
        server_ = readServer(display_);
    }
    // Counting happens on a copy, so the cached part keeps its zero counts and totals never add up
    // across reads.
    DesktopReadings readings = *server_;
    for (const TouchpadNode& node : trackpads()) {
        ++readings.trackpads;
        // Readability is checked on every read, so a trackpad that was listed but not readable
        // counts as readable once the user's permissions change.
        readings.readableTrackpads += ::access(node.devnode.c_str(), R_OK) == 0 ? 1 : 0;
    }
    if (wayland_) {
        readings.wayland = wayland_;
        for (const auto& device : readableInputDevices()) {
            readings.keyboards += device.node.keys ? 1 : 0;
            readings.readableKeyboards += device.node.keys && device.readable ? 1 : 0;
            readings.mice += device.node.pointer ? 1 : 0;
            readings.readableMice += device.node.pointer && device.readable ? 1 : 0;
        }
        readings.uinputWritable = uinputWritable();
        if (posting_) {
            auto posting = posting_();
            readings.postingService = std::move(posting.service);
            readings.postingServiceFix = std::move(posting.fix);
            // The posting service's account of a uinput failure is kept only while /dev/uinput is
            // writable; otherwise it is blanked.
            readings.uinputFailure = readings.uinputWritable ? std::move(posting.uinputFailure) : "";
        }
        readings.channel = channel_;
        // Off GNOME Shell, the channel is asked only when there is one and a callback to ask.
        // channelFix is filled only when a problem came back.
        if (!gnomeShell_ && !channel_.empty() && channelFailure_) {
            readings.channelProblem = channelFailure_();
            readings.channelFix = readings.channelProblem.empty() ? "" : channelFix_;
        }
    }
    // GNOME Shell's state replaces any channelProblem set above. A running extension whose channel
    // still fails becomes e.g. "runs but fails at <failure>".
    if (gnomeShell_) {
        const auto extension = gnomeShell_->state();
        readings.channelProblem = extension.problem;
        readings.channelEnableable = extension.enableable;
        readings.channelLate = extension.late;
        // GNOME Shell counts an extension that throws at what it is asked as running.
        if (const std::string failure = extension.running && channelFailure_ ? channelFailure_() : "";
            !failure.empty()) {
            readings.channelProblem = "runs but fails at " + failure;
        }
    }
    return readings;
}

void LinuxDesktopAccess::enableChannel(ChannelEnabled done) {
    // Without GNOME Shell, enabling goes to the base class's handling.
    if (!gnomeShell_) {
        DesktopAccess::enableChannel(std::move(done));
        return;
    }
    gnomeShell_->enable(std::move(done));
}

const std::vector<TouchpadNode>& LinuxDesktopAccess::trackpads() {
    if (!trackpads_) {
        udev_.reset(udev_new());
        // Without udev the list stays empty. monitor_ and udev_ both stay null, so later calls
        // return that empty list unchanged.
        if (!udev_) {
            return trackpads_.emplace();
        }
        // Listening starts before the list is taken, so that no device slips between the two.
        monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
        // A monitor that cannot filter or start receiving is dropped, and every later call then
        // falls back to a full walk.
        if (monitor_ &&
            (udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "input", nullptr) < 0 ||
             udev_monitor_enable_receiving(monitor_.get()) < 0)) {
            monitor_.reset();
        }
        return trackpads_.emplace(findTouchpads(udev_.get()));
    }
    // Without announcements, each call lists the devices again from scratch.
    if (!monitor_) {
        if (udev_) {
            *trackpads_ = findTouchpads(udev_.get());
        }
        return *trackpads_;
    }
    // The zero timeout drains only the announcements already queued, so a read never blocks
    // waiting for devices.
    pollfd announced{udev_monitor_get_fd(monitor_.get()), POLLIN, 0};
    while (::poll(&announced, 1, 0) > 0 && (announced.revents & POLLIN) != 0) {
        const UdevPtr<udev_device> device(udev_monitor_receive_device(monitor_.get()));
        // A failed receive ends the drain; anything still queued is taken on the next call.
        if (!device) {
            break;
        }
        take(device.get());
    }
    return *trackpads_;
}

// Announcements missing an action or a syspath are ignored. Otherwise any entry with the same
// syspath is removed first, and every action except "remove" adds the device back if touchpadNode
// still takes it as a touchpad. This way repeated announcements never duplicate an entry, and a
// device that stops being a touchpad drops out.
void LinuxDesktopAccess::take(udev_device* device) {
    const char* action = udev_device_get_action(device);
    const char* syspath = udev_device_get_syspath(device);
    if (action == nullptr || syspath == nullptr) {
        return;
    }
    std::erase_if(*trackpads_, [&](const TouchpadNode& node) { return node.syspath == syspath; });
    if (std::string_view(action) != "remove") {
        if (auto node = touchpadNode(device)) {
            trackpads_->push_back(std::move(*node));
        }
    }
}

} // namespace fw

#pragma once

#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/dbus/BusService.h"
#include "support/MixedDesktop.h"

#include <utility>

namespace fw::testing {

// Fernwright's window services on a Wayland session as the program builds them: everything through the
// compositor's window channel (KWin's scripts, GNOME Shell's extension), built with the arguments given after
// the main queue.
template <class Channel> struct CompositorServices {
    template <class... ChannelArguments>
    CompositorServices(EventLog& log, BusService& bus, Executor& mainQueue, ChannelArguments&&... arguments)
        : channel(log, bus, std::forward<ChannelArguments>(arguments)...)
        , displays(log, noX11, &channel)
        , accessibility(log, noX11, mainQueue, displays, &channel)
        , workspace(launcher, log, noX11, &channel) {}

    MixedDesktop::Real real() {
        return {.accessibility = &accessibility, .displays = &displays, .workspace = &workspace};
    }

    const X11Display noX11 = tl::unexpected(std::string("the session is Wayland"));
    Channel channel;
    LinuxProcessLauncher launcher;
    LinuxDisplays displays;
    LinuxAccessibility accessibility;
    LinuxWorkspace workspace;
};

} // namespace fw::testing

#pragma once

#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/LinuxWorkspace.h"
#include "support/CountedCompositorWindows.h"
#include "support/MixedDesktop.h"

#include <utility>

namespace fw::testing {

// Fernwright's window services on a Wayland session as the program builds them: everything through the
// compositor's window channel (KWin's scripts, GNOME Shell's extension, sway's IPC), built with the arguments
// given after the main queue. The services reach the channel through a count of the frames written to it.
template <class Channel> struct CompositorServices {
    template <class... ChannelArguments>
    CompositorServices(EventLog& log, Executor& mainQueue, ChannelArguments&&... arguments)
        : channel(std::forward<ChannelArguments>(arguments)...)
        , counted(channel)
        , displays(log, noX11, &counted)
        , accessibility(log, noX11, mainQueue, displays, &counted)
        , workspace(launcher, log, noX11, &counted) {}

    MixedDesktop::Real real() {
        return {.accessibility = &accessibility, .displays = &displays, .workspace = &workspace};
    }

    const X11Display noX11 = tl::unexpected(std::string("the session is Wayland"));
    Channel channel;
    CountedCompositorWindows counted;
    LinuxProcessLauncher launcher;
    LinuxDisplays displays;
    LinuxAccessibility accessibility;
    LinuxWorkspace workspace;
};

} // namespace fw::testing

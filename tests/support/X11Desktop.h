#pragma once

#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/LinuxWorkspace.h"
#include "support/MixedDesktop.h"

#include <string>

namespace fw {

namespace detail {

// The services of an X11Desktop, built before the platform that hands them out.
struct X11Services {
    X11Services(EventLog& log, const std::string& display, Executor& mainQueue)
        : linuxDisplays(log, X11Display(display))
        , linuxAccessibility(log, display, mainQueue, linuxDisplays)
        , linuxWorkspace(fakeDesktop.processLauncher(), log, display) {}

    FakeDesktop fakeDesktop;
    LinuxDisplays linuxDisplays;
    LinuxAccessibility linuxAccessibility;
    LinuxWorkspace linuxWorkspace;
};

} // namespace detail

// The platform of tests that drive the actions and the engine onto a private X server: other
// applications' windows, menus, the running applications and the displays are the real Linux services;
// everything else is the in-memory desktop's.
class X11Desktop : private detail::X11Services, public MixedDesktop {
public:
    // mainQueue: where the window writes of an action go out from once it has run.
    X11Desktop(EventLog& log, const std::string& display, Executor& mainQueue)
        : X11Services(log, display, mainQueue)
        , MixedDesktop(fakeDesktop, {.accessibility = &linuxAccessibility,
                                     .displays = &linuxDisplays,
                                     .workspace = &linuxWorkspace}) {}
};

} // namespace fw

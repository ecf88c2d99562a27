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
    X11Services(EventLog& log, const std::string& display)
        : linuxAccessibility(log, display)
        , linuxDisplays(log, X11Display(display))
        , linuxWorkspace(fakeDesktop.processLauncher(), log, display) {}

    FakeDesktop fakeDesktop;
    LinuxAccessibility linuxAccessibility;
    LinuxDisplays linuxDisplays;
    LinuxWorkspace linuxWorkspace;
};

} // namespace detail

// The platform of tests that drive the actions and the engine onto a private X server: other
// applications' windows, menus, the running applications and the displays are the real Linux services;
// everything else is the in-memory desktop's.
class X11Desktop : private detail::X11Services, public MixedDesktop {
public:
    X11Desktop(EventLog& log, const std::string& display)
        : X11Services(log, display)
        , MixedDesktop(fakeDesktop, {.accessibility = &linuxAccessibility,
                                     .displays = &linuxDisplays,
                                     .workspace = &linuxWorkspace}) {}
};

} // namespace fw

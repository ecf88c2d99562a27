#pragma once

#include "platform/fake/FakeDesktop.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/LinuxWorkspace.h"

#include <string>

namespace fw {

// The platform of tests that drive the actions and the engine onto a private X server: other
// applications' windows, menus, the running applications and the displays are the real Linux services;
// everything else is the in-memory desktop's, so a test feeds input and reads the journal as usual.
class X11Desktop : public Platform {
public:
    X11Desktop(EventLog& log, const std::string& display)
        : accessibility_(log, display)
        , displays_(log, X11Display(display))
        , workspace_(fake_.processLauncher(), log, display) {}

    LinuxAccessibility& accessibility() override { return accessibility_; }
    LinuxDisplays& displays() override { return displays_; }
    LinuxWorkspace& workspace() override { return workspace_; }
    FakePointer& pointer() override { return fake_.pointer(); }
    FakeEventPoster& eventPoster() override { return fake_.eventPoster(); }
    FakeProcessLauncher& processLauncher() override { return fake_.processLauncher(); }
    FakePermissions& permissions() override { return fake_.permissions(); }
    FakeUserDefaults& userDefaults() override { return fake_.userDefaults(); }
    FakeSystemPreferences& systemPreferences() override { return fake_.systemPreferences(); }
    FakeMultitouchSource& multitouchSource() override { return fake_.multitouchSource(); }
    FakeDeviceRegistry& deviceRegistry() override { return fake_.deviceRegistry(); }
    FakeInputTap& inputTap() override { return fake_.inputTap(); }
    FakeDesktopCommands& desktopCommands() override { return fake_.desktopCommands(); }

private:
    FakeDesktop fake_;
    LinuxAccessibility accessibility_;
    LinuxDisplays displays_;
    LinuxWorkspace workspace_;
};

} // namespace fw

#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeDesktopCommands.h"
#include "platform/fake/FakeDeviceRegistry.h"
#include "platform/fake/FakeDisplays.h"
#include "platform/fake/FakeEventPoster.h"
#include "platform/fake/FakeInputTap.h"
#include "platform/fake/FakeJournal.h"
#include "platform/fake/FakeMultitouchSource.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakePointer.h"
#include "platform/fake/FakeProcessLauncher.h"
#include "platform/fake/FakeSystemPreferences.h"
#include "platform/fake/FakeUserDefaults.h"
#include "platform/fake/FakeWorkspace.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct FakeApplicationSpec {
    std::string bundleId{};
    std::optional<std::string> name{};
    // The application's "AXEnhancedUserInterface" flag; absent leaves the attribute undefined.
    std::optional<bool> enhancedUserInterface{};
    std::optional<ProcessId> pid{}; // otherwise 100, 101, … in the order added
};

struct FakeWindowSpec {
    Rect frame{};
    Size minimumSize{};
    Size maximumSize = FakeAccessibility::unlimited;
    bool fullScreen = false;
    bool minimized = false;
    bool sizeSettable = true;
    bool positionSettable = true;
};

// One entry of a menu bar: a menu-bar item or a menu item, with its submenu's items when it has any.
struct FakeMenuItem {
    std::string title{};
    std::vector<FakeMenuItem> items{};
    AXError pressResult = AXError::success;
};

// The in-memory desktop every action, engine and editor test drives: displays, applications with windows and
// menu bars, a pointer, posted events, started programs, system preferences, multitouch devices, the
// device registry, the session's event taps and the desktop's own commands. Every call through the seam is
// journalled in order, and any call can be made to fail (see FakeJournal::fail).
class FakeDesktop : public Platform {
public:
    FakeDesktop();

    FakeAccessibility& accessibility() override { return accessibility_; }
    FakeDisplays& displays() override { return displays_; }
    FakeWorkspace& workspace() override { return workspace_; }
    FakePointer& pointer() override { return pointer_; }
    FakeEventPoster& eventPoster() override { return eventPoster_; }
    FakeProcessLauncher& processLauncher() override { return processLauncher_; }
    FakePermissions& permissions() override { return permissions_; }
    FakeUserDefaults& userDefaults() override { return userDefaults_; }
    FakeSystemPreferences& systemPreferences() override { return systemPreferences_; }
    FakeMultitouchSource& multitouchSource() override { return multitouchSource_; }
    FakeDeviceRegistry& deviceRegistry() override { return deviceRegistry_; }
    FakeInputTap& inputTap() override { return inputTap_; }
    FakeDesktopCommands& desktopCommands() override { return desktopCommands_; }

    DisplayId addDisplay(FakeDisplaySpec spec) { return displays_.add(std::move(spec)); }
    ProcessId addApplication(FakeApplicationSpec spec);
    // A window of the application, journalled as "win1", "win2", … The window's element carries
    // "AXPosition", "AXSize", "AXFullScreen" and "AXMinimized".
    AXElement addWindow(ProcessId pid, const FakeWindowSpec& spec);
    // Its application becomes the frontmost one, and the window its focused window.
    void focus(const AXElement& window);
    // The application keeps running without a focused window.
    void clearFocusedWindow(ProcessId pid);
    // The window's frame as the test sees it (no journal entry); nothing when it cannot be read.
    std::optional<Rect> frame(const AXElement& window) const;
    // Menu elements are journalled by their path, "menu:File/Export…".
    void setMenuBar(ProcessId pid, const std::vector<FakeMenuItem>& items);

    Journal journal() const { return journal_.entries(); }
    Journal journal(std::string_view prefix) const { return journal_.entries(prefix); }
    void clearJournal() { journal_.clear(); }
    void fail(std::string prefix, AXError error = AXError::failure, std::optional<int> times = std::nullopt) {
        journal_.fail(std::move(prefix), error, times);
    }
    void clearFailures() { journal_.clearFailures(); }

private:
    std::vector<AXElement> addMenuItems(const std::vector<FakeMenuItem>& items, const std::string& path);

    FakeJournal journal_;
    FakeAccessibility accessibility_{journal_};
    FakeDisplays displays_{journal_};
    FakeWorkspace workspace_{journal_};
    FakePointer pointer_{journal_};
    FakeEventPoster eventPoster_{journal_};
    FakeProcessLauncher processLauncher_{journal_};
    FakePermissions permissions_{journal_};
    FakeUserDefaults userDefaults_{journal_};
    FakeSystemPreferences systemPreferences_{journal_};
    FakeMultitouchSource multitouchSource_{journal_};
    FakeDeviceRegistry deviceRegistry_{journal_};
    FakeInputTap inputTap_{journal_};
    FakeDesktopCommands desktopCommands_{journal_};
    std::map<AXElement, ProcessId> windowOwners_;
    ProcessId nextPid_ = 100;
    int windowCount_ = 0;
};

} // namespace fw

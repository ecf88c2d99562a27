#pragma once

#include "app/EngineControl.h"
#include "app/StatusItem.h"
#include "app/StatusMenu.h"

#include <functional>
#include <string>

namespace fw {

class EventLog;
class Permissions;
class UserDefaults;

// The windows and panels the status menu opens. One that is not there yet leaves its menu item disabled.
struct AppWindows {
    std::function<void()> showAbout{};
    std::function<void()> showSettings{};
    std::function<void()> showEditor{};
};

// The application itself once it runs: the launch sequence in its fixed order, the status item with its
// menu, and the engine switch, kept across runs in the preference "engineEnabled". Main thread.
class AppDelegate {
public:
    static constexpr const char* enabledDefaultsKey = "engineEnabled";

    // What the delegate drives. The status item outlives the delegate.
    struct Services {
        UserDefaults& defaults;
        Permissions& permissions;
        EngineControl& engine;
        StatusItem& statusItem;
        EventLog& log;
        std::function<void()> revealConfigFolder;
        std::function<void()> quit;
    };

    explicit AppDelegate(Services services, AppWindows windows = {});
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Once, when the event loop has started.
    void applicationDidFinishLaunching();

    // The stored switch; absent, or stored as anything but a Boolean, it is on.
    bool engineEnabled() const;
    // Flips the stored switch, then starts or stops the engine and redraws the status icon to match.
    void toggleEnabled();

    // The status menu as it reads now.
    StatusMenu buildMenu() const;
    void perform(StatusCommand command);
    // A plain click opens the settings window (the menu while there is none); any other opens the menu.
    void statusItemClicked(StatusClick click);

private:
    const std::function<void()>& handler(StatusCommand command) const;

    Services services_;
    AppWindows windows_;
    std::function<void()> toggle_;
};

} // namespace fw

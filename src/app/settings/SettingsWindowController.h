#pragma once

#include "app/settings/SettingsActions.h"
#include "app/settings/SettingsModel.h"
#include "base/TimerLoop.h"
#include "ui/OnboardingCallout.h"
#include "ui/Theme.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class AppDelegate;
class DesktopAccess;
class Dialogs;
class EngineControl;
class EventLog;
class LogPane;
class LoginItem;
class OnboardingOverlay;
class Permissions;
class SettingsView;
class SettingsWindow;
class UpdateController;
class UserDefaults;
class WindowMenuBars;

// The settings window's controller: builds the window once, fills its model from the program's state,
// carries out what its controls ask, and while the window is open reads the state again every second
// (the permission among it) and feeds the log pane from the activity log. Main thread.
class SettingsWindowController {
public:
    static constexpr double pollInterval = 1.0;
    // The pane takes the lines that came in meanwhile at most this often.
    static constexpr double flushDelay = 0.15;
    static constexpr const char* rawTouchesDefaultsKey = "logRawTouches";
    static constexpr const char* advancedDefaultsKey = "advancedMode";
    static constexpr const char* advancedToggleDefaultsKey = "showAdvancedToggle";

    // What the controller drives. All of it outlives the controller.
    struct Services {
        AppDelegate& app;
        EngineControl& engine;
        UserDefaults& defaults;
        Permissions& permissions;
        LoginItem& loginItem;
        UpdateController& updates;
        EventLog& log;
        // The main queue, with its timers: the poll, the pane's batches, the second centring.
        TimerLoop& mainQueue;
        Dialogs& dialogs;
        DesktopAccess& desktop;
        // Why each enabled profile that cannot be read now cannot, by profile id: a reload would leave its
        // bindings out.
        std::function<std::map<std::string, std::string>()> unreadableProfiles{};
        // After a reload: whatever else shows the profiles (the editor) reads their files again.
        std::function<void()> reloaded{};
        // The end of every refresh: the guided tour's look at the permission.
        std::function<void()> pollTick{};
        // What the tour's permission gate over the window does; the tour shows only when the process has one.
        OnboardingGateActions tourGate{};
        const WindowMenuBars* menuBars = nullptr;
        std::string version{};
        std::string supportAddress{};
        // The configuration folder, as the window names it.
        std::string configFolder{};
        Look look = Look::light;
    };

    explicit SettingsWindowController(Services services);
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    // Shows the window in front, centred, with the state read afresh, the pane filled from the activity
    // log and the poll started. Every step runs again when it is already open. The tour's showing is no
    // different.
    void showWindow(bool onboarding = false);
    // Reads the model again from the program's state, then gives the tour its tick.
    void refresh();

    const SettingsModel& model() const { return model_; }
    const SettingsActions& actions() const { return actions_; }
    SettingsWindow& window() { return *window_; }
    LogPane& logPane() { return *pane_; }
    bool polling() const { return poll_.has_value(); }
    // The tour over the window; none when the process has no tour.
    OnboardingOverlay* tourOverlay() const { return tour_; }

private:
    SettingsActions buildActions();
    void setLogin(bool on);
    // A switch whose new position could not be stored springs back, and the person is told why.
    void tellIfNotStored(const tl::expected<void, std::string>& stored, const std::string& change);
    // Loads the profiles again; where one cannot be read (a hand edit gone wrong), asks first, as the
    // bindings in force would go with it.
    void reloadProfile();
    // Switches the compositor's channel on in the background: the window stays usable and shows the last
    // state, busy, until the outcome comes.
    void switchChannelOn();
    void channelSwitched(const tl::expected<void, std::string>& enabled);
    void appendLog(const std::string& line);
    void flushLog();
    void centerOnMainScreen();
    void windowClosed();
    // Runs work on the main queue unless the controller is gone by then.
    void later(std::function<void()> work);

    Services services_;
    SettingsModel model_;
    SettingsActions actions_;
    bool loginEnabledCache_ = false;
    bool switchingChannel_ = false;
    std::vector<std::string> pendingLogLines_;
    std::optional<TimerId> flush_;
    std::optional<TimerId> poll_;
    // The window owns the view, which holds the pane.
    std::unique_ptr<SettingsWindow> window_;
    LogPane* pane_ = nullptr;
    SettingsView* view_ = nullptr;
    OnboardingOverlay* tour_ = nullptr; // the window's
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace fw

/*
 * Owns the settings window and keeps it in step with the program: it builds the actions, the log
 * pane, the view and the window, and on each refresh fills a SettingsModel from the services and
 * hands it to the view. Showing the window reads the login state, starts a repeating refresh and
 * hooks the event log so new lines reach the pane in batches; closing stops both. Work that comes
 * back later, such as the channel switch's result or a deferred centring, first locks a weak
 * pointer to alive_ and is dropped once it no longer locks.
 */
#include "app/settings/SettingsWindowController.h"

#include "app/AppDelegate.h"
#include "app/EngineControl.h"
#include "app/UpdateController.h"
#include "app/settings/AccessFacts.h"
#include "app/settings/LogPane.h"
#include "app/settings/SettingsView.h"
#include "app/settings/SettingsWindow.h"
#include "log/EventLog.h"
#include "platform/LoginItem.h"
#include "platform/Permissions.h"
#include "platform/UserDefaults.h"
#include "ui/ActivationPolicy.h"
#include "ui/Dialogs.h"
#include "ui/MenuBarScreen.h"
#include "ui/OnboardingCoordinator.h"
#include "ui/OnboardingOverlay.h"
#include "ui/UnstoredSetting.h"

namespace fw {

SettingsWindowController::SettingsWindowController(Services services)
    : services_(std::move(services))
    , actions_(buildActions())
    , pane_(new LogPane(services_.look)) {
    // The view gets a copy of actions_ and places the pane made above; the controller keeps
    // pointers to both.
    view_ = new SettingsView(services_.look,
                             {services_.version, services_.supportAddress, services_.configFolder}, actions_,
                             *pane_);
    window_ = std::make_unique<SettingsWindow>(*view_, services_.menuBars, [this] { windowClosed(); });
    if (OnboardingCoordinator* tour = OnboardingCoordinator::shared()) {
        tour_ = new OnboardingOverlay(*tour, OnboardingWindow::settings, *window_, services_.tourGate);
    }
    // The default model is shown first; the real state is read only when the window is shown.
    view_->showModel(model_);
}

SettingsWindowController::~SettingsWindowController() {
    // Stops the poll and the log hook, then cancels a pending flush, so no scheduled work reaches
    // a destroyed controller.
    windowClosed();
    if (flush_) {
        services_.mainQueue.cancel(*flush_);
    }
}

// Every action reads the controller through this; none of them outlives it, as the view holding them is
// the controller's.
SettingsActions SettingsWindowController::buildActions() {
    AppDelegate& app = services_.app;
    return {
        .toggleEnabled =
            [this, &app](bool on) {
                model_.engineEnabled = on;
                // The delegate's switch refreshes this window, as it does from the status menu.
                if (on != app.engineEnabled()) {
                    app.toggleEnabled();
                }
            },
        .toggleLogin =
            [this](bool on) {
                model_.loginEnabled = on;
                setLogin(on);
            },
        .fixAccessibility =
            [this] {
                services_.permissions.requestTrust();
                services_.permissions.openAccessibilitySettings();
                // Where the system has no settings pane for it, the steps are the only place to go.
                const auto question = grantQuestion(services_.desktop.read());
                // Index 0 runs the switch only when the question has a second button; a one-button
                // question answers 0 without asking for it.
                if (services_.dialogs.ask(question).index == 0 && question.buttons.size() > 1) {
                    switchChannelOn();
                }
            },
        .openEditor =
            [&app] {
                app.perform(StatusCommand::editor);
                // What the tour's step asks for: done from the window, the tour goes on as its Next would.
                if (OnboardingCoordinator* tour = OnboardingCoordinator::shared()) {
                    tour->userCompleted(OnboardingTarget::openEditor);
                }
            },
        .openFolder = [&app] { app.perform(StatusCommand::configFolder); },
        .reloadProfile = [this] { reloadProfile(); },
        .setRawTouches =
            [this](bool on) {
                model_.rawTouches = on;
                const auto stored = services_.defaults.store(rawTouchesDefaultsKey, on);
                // The log flag follows only a stored value; on failure, tellIfNotStored's refresh
                // reads the old flag back into the model and the box springs back.
                if (stored) {
                    EventLog::rawTouches = on;
                }
                tellIfNotStored(stored, on ? "turn on raw-touch logging" : "turn off raw-touch logging");
            },
        .quit = [&app] { app.confirmQuit(); },
        .giveFeedback = [&app] { app.mailSupport("Fernwright feedback"); },
        .setAutoUpdates =
            [this](bool on) {
                model_.autoUpdates = on;
                // Nothing else is set here: the updater's own answer, read at refresh, decides
                // where the switch ends up.
                tellIfNotStored(services_.updates.setAutomaticallyChecksForUpdates(on),
                                on ? "turn on automatic update checks" : "turn off automatic update checks");
            },
        .checkForUpdates =
            [this] {
                services_.log.append("[updates] manual check requested");
                services_.updates.checkForUpdates();
            },
    };
}

void SettingsWindowController::setLogin(bool on) {
    // A failure is told in a notice, but either way the cache is read back from the login item, so
    // the switch shows what is actually registered.
    if (const auto done = services_.loginItem.setEnabled(on); !done) {
        services_.dialogs.ask(ModalQuestion::notice(
            std::string("Could not ") + (on ? "enable" : "disable") + " launch at login.", done.error()));
    }
    loginEnabledCache_ = services_.loginItem.registered();
    refresh();
}

void SettingsWindowController::tellIfNotStored(const tl::expected<void, std::string>& stored,
                                               const std::string& change) {
    if (!stored) {
        // Refreshed before the notice, so the switch is already back at its real state when the
        // notice appears.
        refresh();
        services_.dialogs.ask(unstoredSettingNotice(change, stored.error()));
    }
}

void SettingsWindowController::reloadProfile() {
    // With no callback for unreadable profiles, the check is skipped and the reload goes ahead.
    const auto unreadable =
        services_.unreadableProfiles ? services_.unreadableProfiles() : std::map<std::string, std::string>{};
    if (!unreadable.empty()) {
        ModalQuestion question{
            .title = unreadable.size() == 1 ? "A profile cannot be read" : "Some profiles cannot be read",
            .message =
                "The bindings in force stay until the file is fixed and the profile reloaded. Reloading "
                "now leaves out every binding of a profile that cannot be read.",
            .buttons = {"Keep Bindings", "Reload Anyway"},
            .cancel = 0};
        for (const auto& [profile, why] : unreadable) {
            // Each detail line reads "profile: reason".
            question.details.push_back(profile + ": " + why);
        }
        // With cancel 0, dismissing counts as Keep Bindings; only index 1, Reload Anyway, goes on.
        if (services_.dialogs.ask(question).index != 1) {
            return;
        }
    }
    services_.engine.reload();
    if (services_.reloaded) {
        services_.reloaded();
    }
}

void SettingsWindowController::switchChannelOn() {
    // exchange sets the flag and returns its old value, so pressing Grant… again before the result
    // arrives does nothing.
    if (std::exchange(switchingChannel_, true)) {
        return; // the outcome of the switch on its way comes
    }
    window_->setCursor(Qt::BusyCursor);
    // The result is posted to the main queue before it touches the controller, and the weak
    // pointer drops it there once the controller is gone.
    services_.desktop.enableChannel([&mainQueue = services_.mainQueue, alive = std::weak_ptr(alive_),
                                     this](tl::expected<void, std::string> enabled) {
        mainQueue.post([alive, this, enabled = std::move(enabled)] {
            if (alive.lock()) {
                channelSwitched(enabled);
            }
        });
    });
}

void SettingsWindowController::channelSwitched(const tl::expected<void, std::string>& enabled) {
    // The flag and cursor are reset before the refresh, which lists the new facts, and before the
    // outcome is shown.
    switchingChannel_ = false;
    window_->unsetCursor();
    refresh();
    services_.dialogs.ask(channelEnabledQuestion(enabled));
}

void SettingsWindowController::refresh() {
    UserDefaults& defaults = services_.defaults;
    // Read before the model is rebuilt, so the code below can tell whether the live section came
    // or went.
    const bool liveShown = model_.advanced;
    model_.engineEnabled = services_.app.engineEnabled();
    // The login state comes from the cache, filled on showing and after a change, and is not asked
    // of the login item on every poll.
    model_.loginEnabled = loginEnabledCache_;
    model_.rawTouches = EventLog::rawTouches;
    model_.axGranted = services_.permissions.isTrusted();
    model_.autoUpdates = services_.updates.automaticallyChecksForUpdates();
    model_.autoUpdatesOffered = services_.updates.offersAutomaticChecks();
    // Advanced mode needs both keys true; a missing or unreadable key counts as false.
    model_.advanced = defaults.boolean(advancedToggleDefaultsKey).value_or(false) &&
                      defaults.boolean(advancedDefaultsKey).value_or(false);
    const DesktopReadings readings = services_.desktop.read();
    model_.desktop = accessFacts(readings);
    model_.channelToSwitchOn = offersToSwitchOnChannel(readings);
    view_->showModel(model_);
    // The live section came or went while the window is open: the window fits the screen again, as it
    // does when shown.
    if (model_.advanced != liveShown && window_->isVisible()) {
        centerOnMainScreen();
    }
    if (services_.pollTick) {
        services_.pollTick();
    }
}

void SettingsWindowController::showWindow(bool) {
    loginEnabledCache_ = services_.loginItem.registered();
    refresh();
    // The pane gets the log so far first, and only then the hook for new lines.
    pane_->fill(services_.log.snapshot());
    services_.log.setOnAppend([this](const std::string& line) { appendLog(line); }, services_.mainQueue);
    window_->fitContent();
    centerOnMainScreen();
    ActivationPolicy::present(*window_);
    // Centred again on a later turn of the main queue, after presenting has run.
    later([this] { centerOnMainScreen(); });
    // A poll left from an earlier showing is cancelled, so only one runs.
    if (poll_) {
        services_.mainQueue.cancel(*poll_);
    }
    poll_ = services_.mainQueue.scheduleRepeating(pollInterval, pollInterval, [this] { refresh(); });
}

void SettingsWindowController::appendLog(const std::string& line) {
    // Lines gather here and reach the pane together: only one flush is pending at a time, so lines
    // arriving within flushDelay share a single append.
    pendingLogLines_.push_back(line);
    if (!flush_) {
        flush_ = services_.mainQueue.scheduleOnce(flushDelay, [this] { flushLog(); });
    }
}

void SettingsWindowController::flushLog() {
    // Reset first, so the next line appended schedules a fresh flush.
    flush_.reset();
    pane_->append(pendingLogLines_);
    pendingLogLines_.clear();
}

// Centred on the screen with the desktop's origin, on what the docks leave free.
void SettingsWindowController::centerOnMainScreen() {
    // Fitted before centring, so the centring uses the window's new size.
    window_->fitContent();
    centerOnMenuBarScreen(*window_);
}

// The poll and the log's hook run exactly while the window is open.
void SettingsWindowController::windowClosed() {
    // poll_ is set only while the window is open, so the log hook is cleared only then; a second
    // call, as from the destructor after a close, does nothing.
    if (poll_) {
        services_.mainQueue.cancel(*poll_);
        poll_.reset();
        services_.log.clearOnAppend();
    }
}

void SettingsWindowController::later(std::function<void()> work) {
    services_.mainQueue.post([alive = std::weak_ptr(alive_), work = std::move(work)] {
        // Skipped once the controller is gone, when the weak pointer no longer locks.
        if (alive.lock()) {
            work();
        }
    });
}

} // namespace fw

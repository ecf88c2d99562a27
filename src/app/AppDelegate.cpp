/*
 * Runs the program once it has launched. applicationDidFinishLaunching reads the two log switches,
 * loads the profile, starts the updater and installs the main menu, creates the status item with
 * callbacks back into the delegate, starts the engine when the stored switch is on, and hands over
 * to the tour. Status-menu commands map to std::function handlers, and an empty one disables its
 * entry and makes perform do nothing. Work posted to the main queue or handed to desktop callbacks
 * holds alive_ weakly, so it does nothing once the delegate is gone.
 */
#include "app/AppDelegate.h"

#include "app/AppInfo.h"
#include "app/EnvFacts.h"
#include "app/UpdateController.h"
#include "app/settings/AccessFacts.h"
#include "base/Executor.h"
#include "log/EventLog.h"
#include "platform/DesktopAccess.h"
#include "platform/Permissions.h"
#include "platform/UserDefaults.h"
#include "ui/Dialogs.h"
#include "ui/OnboardingCoordinator.h"
#include "ui/UnstoredSetting.h"

namespace fw {

// about_ and revealFolder_ stay empty when what they call is absent, so handler returns an empty
// function and buildMenu disables those entries; toggle_ is always set.
AppDelegate::AppDelegate(Services services, AppWindows windows)
    : services_(std::move(services))
    , windows_(std::move(windows))
    , toggle_([this] { toggleEnabled(); })
    , about_(windows_.showAbout ? std::function<void()>([this] { showAbout(); }) : nullptr)
    , revealFolder_(services_.revealConfigFolder ? std::function<void()>([this] { revealConfigFolder(); })
                                                 : nullptr) {}

void AppDelegate::applicationDidFinishLaunching() {
    UserDefaults& defaults = services_.defaults;
    // Both log switches are off when their preference is absent.
    EventLog::rawTouches = defaults.boolean("logRawTouches").value_or(false);
    EventLog::axDiagnostics = defaults.boolean("logAxDiagnostics").value_or(false);
    if (EventLog::axDiagnostics) {
        services_.log.append(std::string("[ax] launch: trusted=") +
                             (services_.permissions.isTrusted() ? "true" : "false") + " " + envFacts());
    }
    // The profile is loaded before the engine may be started further down.
    services_.engine.loadProfile();
    setupMainMenu();

    StatusItem& item = services_.statusItem;
    item.create({
        .menu = [this] { return buildMenu(); },
        .command = [this](StatusCommand command) { perform(command); },
        .click = [this](StatusClick click) { statusItemClicked(click); },
        .noPanel =
            [&log = services_.log](bool appearsLater) {
                // The message differs on whether a tray may still appear while the program runs.
                log.append(
                    std::string("Status item: the desktop has no system tray, so the status icon cannot be "
                                "shown; Fernwright keeps running and shows it ") +
                    (appearsLater ? "when a system tray appears"
                                  : "at its next start where the desktop has a tray") +
                    "; until then, starting Fernwright again brings up its window or its settings, from "
                    "which it quits");
            },
    });
    item.setActive(engineEnabled());
    // The engine starts only when the stored switch reads on, which is also the answer when it was
    // never stored.
    if (engineEnabled()) {
        services_.engine.start();
    }
    item.setActive(engineEnabled());
    startOnboarding();
}

bool AppDelegate::engineEnabled() const {
    return services_.defaults.boolean(enabledDefaultsKey).value_or(true);
}

// The new value is derived from the stored one, not from the engine. When storing fails, the
// engine and icon are left alone, so the switch still reads as before.
void AppDelegate::toggleEnabled() {
    const bool enabled = !engineEnabled();
    const auto stored = services_.defaults.store(enabledDefaultsKey, enabled);
    if (stored) {
        if (enabled) {
            services_.engine.start();
        } else {
            services_.engine.stop();
        }
        services_.statusItem.setActive(enabled);
    }
    // Runs whether or not the value was stored, so whatever re-reads the switch shows the old
    // state after a failure.
    if (windows_.engineSwitched) {
        windows_.engineSwitched();
    }
    if (!stored) {
        // The notice comes last, after the other views have caught up.
        services_.dialogs.ask(
            unstoredSettingNotice(enabled ? "enable gestures" : "disable gestures", stored.error()));
    }
}

StatusMenu AppDelegate::buildMenu() const {
    // Each entry is enabled exactly when its handler is non-empty.
    const auto entry = [this](std::string title, std::optional<char> key, StatusCommand command) {
        return StatusMenuEntry{std::move(title), key, static_cast<bool>(handler(command)), command};
    };
    return {
        StatusMenuEntry{.title = "Fernwright v" + AppInfo::version(), .enabled = false},
        entry("About Fernwright", std::nullopt, StatusCommand::about),
        StatusMenuSeparator{},
        entry(engineEnabled() ? "Disable gestures" : "Enable gestures", std::nullopt,
              StatusCommand::toggleEngine),
        StatusMenuSeparator{},
        entry("Settings…", ',', StatusCommand::settings),
        entry("Edit Profile…", 'e', StatusCommand::editor),
        entry("Open config folder", std::nullopt, StatusCommand::configFolder),
        StatusMenuSeparator{},
        entry("Quit Fernwright", 'q', StatusCommand::quit),
    };
}

void AppDelegate::perform(StatusCommand command) {
    // Only a non-empty handler runs, so a command for a disabled entry does nothing even if it
    // still arrives.
    if (const auto& run = handler(command)) {
        run();
    }
}

void AppDelegate::statusItemClicked(StatusClick click) {
    // A primary click opens settings only when that window exists; otherwise, and for every other
    // click, the menu opens.
    if (click == StatusClick::primary && windows_.showSettings) {
        windows_.showSettings();
    } else {
        services_.statusItem.showMenu();
    }
}

void AppDelegate::reopen() {
    // bringForward answers false when no window is on show, and only then do the settings open.
    if (windows_.bringForward && windows_.bringForward()) {
        return;
    }
    if (windows_.showSettings) {
        windows_.showSettings();
    }
}

const std::function<void()>& AppDelegate::handler(StatusCommand command) const {
    switch (command) {
    case StatusCommand::about:
        return about_;
    case StatusCommand::toggleEngine:
        return toggle_;
    case StatusCommand::settings:
        return windows_.showSettings;
    case StatusCommand::editor:
        return windows_.showEditor;
    case StatusCommand::configFolder:
        return revealFolder_;
    case StatusCommand::quit:
        return services_.quit;
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to
    // StatusCommand; the empty function makes callers treat it as disabled.
    static const std::function<void()> none;
    return none;
}

MainMenu AppDelegate::mainMenu() const {
    using Entry = MenuEntry<MainCommand>;
    MenuItems<MainCommand> help;
    // The mail item is listed only with an address. The folder item is always listed, and when
    // revealFolder_ is empty its command does nothing in perform.
    if (!services_.supportAddress.empty()) {
        help.push_back(Entry{.title = "Fernwright Help — email dev…", .command = MainCommand::emailSupport});
    }
    help.push_back(Entry{.title = "Open config folder", .command = MainCommand::configFolder});
    return {
        {"Fernwright",
         {
             Entry{.title = "About Fernwright", .command = MainCommand::about},
             MenuSeparator{},
             Entry{.title = "Check for Updates…", .command = MainCommand::checkForUpdates},
             MenuSeparator{},
             Entry{.title = "Quit Fernwright", .key = 'q', .command = MainCommand::quit},
         }},
        {"Edit",
         {
             Entry{.title = "Undo", .key = 'z', .command = MainCommand::undo},
             Entry{.title = "Redo", .key = 'z', .command = MainCommand::redo, .shift = true},
             MenuSeparator{},
             Entry{.title = "Cut", .key = 'x', .command = MainCommand::cut},
             Entry{.title = "Copy", .key = 'c', .command = MainCommand::copy},
             Entry{.title = "Paste", .key = 'v', .command = MainCommand::paste},
             Entry{.title = "Select All", .key = 'a', .command = MainCommand::selectAll},
         }},
        {"Window", {Entry{.title = "Close Window", .key = 'w', .command = MainCommand::closeWindow}}},
        {"Help", std::move(help)},
    };
}

void AppDelegate::setupMainMenu() {
    // The updater is started before the menu that offers Check for Updates is installed.
    services_.updates.start();
    services_.menuBar.install(mainMenu(), [this](MainCommand command) { perform(command); });
}

void AppDelegate::perform(MainCommand command) {
    switch (command) {
    case MainCommand::about:
        showAbout();
        break;
    case MainCommand::checkForUpdates:
        services_.updates.checkForUpdates();
        break;
    case MainCommand::quit:
        confirmQuit();
        break;
    case MainCommand::emailSupport:
        emailSupport();
        break;
    case MainCommand::configFolder:
        if (revealFolder_) {
            revealFolder_();
        }
        break;
    // Undo, Redo, Cut, Copy, Paste, Select All and Close Window land here and do nothing in the
    // delegate.
    default:
        break; // the focused field's
    }
}

void AppDelegate::confirmQuit() {
    // Posting puts the question on a later turn of the main queue; the weak alive_ check drops it
    // when the delegate was destroyed meanwhile.
    services_.mainQueue.post([this, alive = std::weak_ptr(alive_)] {
        if (!alive.lock()) {
            return;
        }
        // Without a tray there is no icon to come back to: starting the program again is the way back.
        const bool inTray = services_.statusItem.inPanel();
        const ModalAnswer answer = services_.dialogs.ask({
            .title = "Quit Fernwright?",
            .message =
                std::string("You're about to fully quit Fernwright, so none of your triggers will fire "
                            "anymore. If you'd like, I can keep running quietly in the background "
                            "instead. ") +
                (inTray ? "My windows will close and my icon stays in the tray, ready whenever you need "
                          "me."
                        : "My windows will close; start Fernwright again whenever you need them."),
            .buttons = {inTray ? "Keep Running in the Tray" : "Keep Running in the Background",
                        "Quit Fernwright"},
        });
        // Index 1 is the quit button. Index 0 and any other answer, such as a dismissed dialog,
        // tuck the program away instead of ending it.
        if (answer.index == 1) {
            services_.quit();
        } else {
            tuckIntoMenuBar();
        }
    });
}

std::function<void(const std::string&)>
AppDelegate::onMainQueue(std::function<void(const std::string& reason)> tell) {
    // The queue is bound by reference to the Executor itself, not through this, so the callback
    // can still post after the delegate is gone; tell then does not run. The reason is copied into
    // the posted task, so it outlives the caller's string.
    return [&queue = services_.mainQueue, alive = std::weak_ptr(alive_),
            tell = std::move(tell)](const std::string& reason) {
        queue.post([alive, tell, reason] {
            if (alive.lock()) {
                tell(reason);
            }
        });
    };
}

void AppDelegate::revealConfigFolder() {
    // The notice ends with the folder's path, so the person can reach it by hand.
    services_.revealConfigFolder(onMainQueue([this](const std::string& reason) {
        services_.dialogs.ask(ModalQuestion::notice("Could not open the config folder",
                                                    "The desktop found no way to show it: " + reason +
                                                        ".\n\nEverything lives in " + services_.configFolder +
                                                        "; open it in a file manager or a terminal."));
    }));
}

void AppDelegate::tuckIntoMenuBar() {
    // Without hideWindows, tucking away does nothing.
    if (services_.hideWindows) {
        services_.hideWindows();
    }
}

void AppDelegate::showAbout() {
    if (windows_.showAbout) {
        windows_.showAbout();
    }
}

void AppDelegate::startOnboarding() {
    // Without a tour, no hooks are set and nothing starts.
    if (services_.tour == nullptr) {
        return;
    }
    // The hooks do nothing once the delegate is gone.
    const auto whileAlive = [alive = std::weak_ptr(alive_)](auto run) {
        return [alive, run](auto... arguments) {
            if (alive.lock()) {
                run(arguments...);
            }
        };
    };
    // Skips an empty window function, so hooks for windows that do not exist are harmless.
    const auto call = [](const std::function<void()>& run) {
        if (run) {
            run();
        }
    };
    services_.tour->setHooks({
        .accessibilityGranted = [this,
                                 alive = std::weak_ptr(alive_)] { return alive.lock() && reachGranted(); },
        .accessibilityPending = [this,
                                 alive = std::weak_ptr(alive_)] { return alive.lock() && reachPending(); },
        .relaunchHelps = [this, alive = std::weak_ptr(alive_)] { return alive.lock() && relaunchHelps(); },
        .openEditor = whileAlive([this, call] { call(windows_.showEditor); }),
        .selectFirstBinding = whileAlive([this, call] { call(windows_.selectFirstBinding); }),
        .focus = whileAlive([this, call](OnboardingWindow window) {
            // Any window other than settings focuses the editor.
            call(window == OnboardingWindow::settings ? windows_.showSettings : windows_.showEditor);
        }),
        .didFinish = whileAlive([this, call] { call(services_.tourFinished); }),
    });
    services_.tour->startOnLaunch();
}

// Trusted with no desktop access object: trust alone counts. Trusted with channelLate true: false
// here, while reachPending answers true, so the tour keeps waiting rather than failing.
bool AppDelegate::reachGranted() const {
    if (!services_.permissions.isTrusted()) {
        return false;
    }
    if (services_.desktop == nullptr) {
        return true;
    }
    const DesktopReadings readings = services_.desktop->read();
    return !readings.channelLate && !offersToSwitchOnChannel(readings);
}

bool AppDelegate::relaunchHelps() const {
    return !services_.permissions.isTrusted();
}

bool AppDelegate::reachPending() const {
    return services_.permissions.isTrusted() && services_.desktop != nullptr &&
           services_.desktop->read().channelLate;
}

void AppDelegate::emailSupport() {
    mailSupport("Fernwright " + AppInfo::version());
}

void AppDelegate::mailSupport(const std::string& subject) {
    // mailURL gives none for an empty or malformed address; nothing opens then, and no notice
    // shows.
    const auto url = AppInfo::mailURL(services_.supportAddress, subject);
    if (!url || !services_.openURL) {
        return;
    }
    services_.openURL(*url, onMainQueue([this](const std::string& reason) {
        const std::string& address = services_.supportAddress;
        ModalQuestion notice =
            ModalQuestion::notice("Could not open a mail program",
                                  "The desktop found no way to write the mail: " + reason + ".\n\nWrite to " +
                                      address + " from any mail program or web mail.");
        // With copyText the buttons are Copy Address (0) and OK (1), and cancel maps to OK.
        // Without it the notice keeps its own buttons, and the copyText check below keeps an
        // answer of 0 from copying.
        if (services_.copyText) {
            notice.buttons = {"Copy Address", "OK"};
            notice.cancel = 1;
        }
        if (services_.dialogs.ask(notice).index == 0 && services_.copyText) {
            services_.copyText(address);
        }
    }));
}

} // namespace fw

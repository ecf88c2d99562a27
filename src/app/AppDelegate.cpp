#include "app/AppDelegate.h"

#include "app/AppInfo.h"
#include "app/EnvFacts.h"
#include "log/EventLog.h"
#include "platform/Permissions.h"
#include "platform/UserDefaults.h"

namespace fw {

AppDelegate::AppDelegate(Services services, AppWindows windows)
    : services_(std::move(services))
    , windows_(std::move(windows))
    , toggle_([this] { toggleEnabled(); }) {}

void AppDelegate::applicationDidFinishLaunching() {
    UserDefaults& defaults = services_.defaults;
    EventLog::rawTouches = defaults.boolean("logRawTouches").value_or(false);
    EventLog::axDiagnostics = defaults.boolean("logAxDiagnostics").value_or(false);
    if (EventLog::axDiagnostics) {
        services_.log.append(std::string("[ax] launch: trusted=") +
                             (services_.permissions.isTrusted() ? "true" : "false") + " " + envFacts());
    }
    services_.engine.loadProfile();

    StatusItem& item = services_.statusItem;
    const bool placed = item.create({
        .menu = [this] { return buildMenu(); },
        .command = [this](StatusCommand command) { perform(command); },
        .click = [this](StatusClick click) { statusItemClicked(click); },
    });
    if (!placed) {
        services_.log.append(
            "Status item: the desktop has no system tray, so the status icon cannot be shown; "
            "Fernwright keeps running and shows it when a tray appears");
    }
    item.setActive(engineEnabled());
    if (engineEnabled()) {
        services_.engine.start();
    }
    item.setActive(engineEnabled());
}

bool AppDelegate::engineEnabled() const {
    return services_.defaults.boolean(enabledDefaultsKey).value_or(true);
}

void AppDelegate::toggleEnabled() {
    services_.defaults.set(enabledDefaultsKey, !engineEnabled());
    const bool enabled = engineEnabled();
    if (enabled) {
        services_.engine.start();
    } else {
        services_.engine.stop();
    }
    services_.statusItem.setActive(enabled);
}

StatusMenu AppDelegate::buildMenu() const {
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
    if (const auto& run = handler(command)) {
        run();
    }
}

void AppDelegate::statusItemClicked(StatusClick click) {
    if (click == StatusClick::primary && windows_.showSettings) {
        windows_.showSettings();
    } else {
        services_.statusItem.showMenu();
    }
}

const std::function<void()>& AppDelegate::handler(StatusCommand command) const {
    switch (command) {
    case StatusCommand::about:
        return windows_.showAbout;
    case StatusCommand::toggleEngine:
        return toggle_;
    case StatusCommand::settings:
        return windows_.showSettings;
    case StatusCommand::editor:
        return windows_.showEditor;
    case StatusCommand::configFolder:
        return services_.revealConfigFolder;
    case StatusCommand::quit:
        return services_.quit;
    }
    static const std::function<void()> none;
    return none;
}

} // namespace fw

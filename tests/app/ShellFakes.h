#pragma once

#include "app/AppDelegate.h"
#include "app/FakeEngine.h"
#include "app/FakeMenuBar.h"
#include "app/FakeUpdater.h"
#include "app/UpdateController.h"
#include "base/ManualExecutor.h"
#include "log/EventLog.h"
#include "platform/fake/FakeJournal.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeUserDefaults.h"
#include "ui/FakeDialogs.h"

namespace fw {

// Everything the application delegate drives, but its status item, as fakes that write one journal:
// "paths.reveal", "app.quit", "windows.hide", "open <url>" and "clipboard <text>" beside the fakes' own
// entries. The journal starts empty. A base of the delegates' test fixtures.
struct ShellFakes {
    AppDelegate::Services services(StatusItem& statusItem) { return services(statusItem, defaults); }
    // With other preferences.
    AppDelegate::Services services(StatusItem& statusItem, UserDefaults& preferences) {
        return {
            .defaults = preferences,
            .permissions = permissions,
            .engine = engine,
            .statusItem = statusItem,
            .log = log,
            .revealConfigFolder =
                [this](std::function<void(const std::string&)> failed) {
                    journal.record("paths.reveal");
                    revealFailed = std::move(failed);
                },
            .configFolder = "/home/someone/.config/fernwright",
            .quit = [this] { journal.record("app.quit"); },
            .mainQueue = mainQueue,
            .dialogs = dialogs,
            .updates = updates,
            .menuBar = menuBar,
            .hideWindows = [this] { journal.record("windows.hide"); },
            .openURL =
                [this](const std::string& url, std::function<void(const std::string&)> failed) {
                    journal.record("open " + url);
                    openFailed = std::move(failed);
                },
            .copyText = [this](const std::string& text) { journal.record("clipboard " + text); },
            .supportAddress = supportAddress,
        };
    }

    FakeJournal journal;
    FakeUserDefaults defaults{journal};
    FakePermissions permissions{journal};
    FakeEngine engine{journal};
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    ManualExecutor mainQueue;
    FakeDialogs dialogs{journal};
    FakeUpdater updater{journal};
    UpdateController updates{updater, log};
    FakeMenuBar menuBar{journal};
    std::string supportAddress;
    // What the last reveal of the configuration folder was to tell if it failed.
    std::function<void(const std::string&)> revealFailed;
    // What the last link handed to the desktop was to tell if nothing opened it.
    std::function<void(const std::string&)> openFailed;
};

} // namespace fw

#include "app/main/Application.h"

#include "actions/Actions.h"
#include "actions/AppSwitcher.h"
#include "actions/DebugTrace.h"
#include "actions/FiredHUD.h"
#include "actions/Pause.h"
#include "app/AppDelegate.h"
#include "app/AppInfo.h"
#include "app/QtMainLoop.h"
#include "app/TrayStatusItem.h"
#include "app/icons/AppIconRenderer.h"
#include "app/log/EventLog.h"
#include "app/main/EngineSwitch.h"
#include "app/ui/HUDPanel.h"
#include "base/InstanceLock.h"
#include "base/SteadyClock.h"
#include "base/ThreadTimerLoop.h"
#include "engine/ActionBridge.h"
#include "engine/Engine.h"
#include "engine/Recognizer.h"
#include "engine/SystemGestures.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/SyslogSystemLog.h"
#include "profiles/ConfigPaths.h"
#include "profiles/ProfileStore.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

namespace fw {

namespace {

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 64, 128, 256, 512}) {
        icon.addPixmap(QPixmap::fromImage(AppIconRenderer::render(size, false)));
    }
    return icon;
}

// Two engines would fire every binding twice: a start while another one runs says so and ends. Without a
// usable lock file the program runs unchecked rather than not at all.
bool firstInstance(const InstanceLock& lock, EventLog& log) {
    switch (lock.state()) {
    case InstanceLock::State::held:
        return true;
    case InstanceLock::State::heldByAnother:
        log.append("Fernwright is already running" +
                   (lock.holder() ? " (process " + std::to_string(*lock.holder()) + ")" : std::string()) +
                   "; this second start ends so that no binding fires twice");
        return false;
    case InstanceLock::State::unavailable:
        log.append("Single instance: " + lock.problem() + "; starting without the check");
        return true;
    }
    return true;
}

} // namespace

int Application::run(int& argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fernwright"));
    QApplication::setApplicationVersion(QString::fromStdString(AppInfo::version()));
    QApplication::setWindowIcon(applicationIcon());
    // The program lives in the panel: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    EventLog& log = EventLog::shared();
    const std::filesystem::path configDir = ConfigPaths::defaultDir();
    std::error_code ignored; // a folder that cannot be made shows in what needs it
    std::filesystem::create_directories(configDir, ignored);
    const InstanceLock lock(configDir / "instance.lock");
    if (!firstInstance(lock, log)) {
        return 0;
    }

    LinuxPlatform platform(log, configDir / "defaults.json");
    SyslogSystemLog systemLog;
    ProfileStore store(configDir, systemLog, log);
    ProfileStore::setShared(store);
    ConfigPaths paths(store, platform.workspace());
    ConfigPaths::setShared(paths);

    const SteadyClock clock;
    QtMainLoop mainQueue;
    ThreadTimerLoop eventTapLoop("event-tap");
    ThreadTimerLoop repeatLoop("held-key-repeat");
    SleepingPause pause;
    DebugTrace& trace = DebugTrace::standardOutput();
    AppSwitcher appSwitcher(mainQueue, platform.eventPoster(), log, pause);
    AppSwitcher::setShared(appSwitcher);
    HUDPanel panel;
    FiredHUD hud(mainQueue, mainQueue, platform.displays(), platform.pointer(), panel);
    FiredHUD::setShared(&hud);
    Actions actions(platform, log, trace, {mainQueue, appSwitcher, hud, pause});
    ActionBridge bridge(actions, appSwitcher, hud, platform.eventPoster());
    Recognizer recognizer(clock, mainQueue, log, bridge, platform.deviceRegistry());
    Recognizer::setShared(&recognizer);
    SystemGestures systemGestures(platform.systemPreferences(), clock);
    Engine engine({platform, store, paths, recognizer, systemGestures, actions, appSwitcher, bridge,
                   eventTapLoop, repeatLoop, clock, log, trace, std::cout, std::cerr});
    Engine::setShared(engine);
    EngineSwitch engineSwitch(engine);

    TrayStatusItem statusItem;
    AppDelegate delegate({
        .defaults = platform.userDefaults(),
        .permissions = platform.permissions(),
        .engine = engineSwitch,
        .statusItem = statusItem,
        .log = log,
        .revealConfigFolder = [&paths] { paths.revealDir(); },
        .quit = [] { QCoreApplication::quit(); },
    });
    mainQueue.post([&delegate] { delegate.applicationDidFinishLaunching(); });
    const int status = QApplication::exec();

    engine.stop();
    FiredHUD::setShared(nullptr);
    Recognizer::setShared(nullptr);
    return status;
}

} // namespace fw

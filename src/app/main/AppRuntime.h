/*
 * Builds and wires the program's long-lived services in one object, so that their lifetimes nest:
 * the members are constructed in the order they are declared, each after what it uses, and
 * destroyed in reverse. Several are then published as the shared instances.
 */
#pragma once

#include "actions/Actions.h"
#include "actions/AppSwitcher.h"
#include "actions/DebugTrace.h"
#include "actions/FiredHUD.h"
#include "actions/Pause.h"
#include "app/QtMainLoop.h"
#include "app/main/EngineSwitch.h"
#include "app/ui/HUDPanel.h"
#include "base/SteadyClock.h"
#include "base/ThreadTimerLoop.h"
#include "engine/ActionBridge.h"
#include "engine/Engine.h"
#include "engine/Recognizer.h"
#include "engine/SystemGestures.h"
#include "log/EventLog.h"
#include "platform/linux/LinuxPlatform.h"
#include "profiles/ConfigPaths.h"
#include "profiles/ProfileStore.h"

#include <filesystem>
#include <iostream>

namespace fw {

// The process-wide instances, in the order they depend on each other, published as the shared ones while
// they live; the profile store comes from before, so that it can decode the profiles while Qt starts.
// children: the environment of the programs the actions start. Main thread.
struct AppRuntime {
    // Declaration order, not this list's order, decides the build order: mainQueue is built before
    // platform, and clock and both timer loops before the recognizer and engine that take them.
    AppRuntime(EventLog& log, const std::filesystem::path& configDir, ProfileStore& store,
               ChildEnvironment children)
        : log(log)
        , platform(log, mainQueue, configDir / "defaults.json", x11DisplayFromEnvironment(),
                   LinuxSession::ofProcess(), std::move(children))
        , store(store)
        , paths(store, platform.workspace())
        , appSwitcher(mainQueue, platform.eventPoster(), log, pause)
        , panel([this] { return platform.composited(); })
        , hud(mainQueue, mainQueue, platform.displays(), platform.pointer(), panel)
        , actions(platform, log, trace, {mainQueue, appSwitcher, hud, pause})
        , bridge(actions, appSwitcher, hud, platform.eventPoster())
        , recognizer(clock, mainQueue, log, bridge, platform.deviceRegistry())
        , systemGestures(platform.systemPreferences(), clock)
        , engine({platform, store, paths, recognizer, actions, appSwitcher, bridge, eventTapLoop, repeatLoop,
                  clock, log, trace, std::cout, std::cerr})
        , engineSwitch(engine) {
        ProfileStore::setShared(store);
        ConfigPaths::setShared(paths);
        AppSwitcher::setShared(appSwitcher);
        FiredHUD::setShared(&hud);
        Recognizer::setShared(&recognizer);
        Engine::setShared(engine);
    }
    // The engine is stopped while everything it uses still exists, and the recognizer and HUD
    // pointers are cleared before those members go.
    ~AppRuntime() {
        engine.stop();
        Recognizer::setShared(nullptr);
        FiredHUD::setShared(nullptr);
    }
    // Not copyable: the panel's callback captures this, and the shared registrations point at
    // these members.
    AppRuntime(const AppRuntime&) = delete;
    AppRuntime& operator=(const AppRuntime&) = delete;

    EventLog& log;
    QtMainLoop mainQueue;
    LinuxPlatform platform;
    ProfileStore& store;
    ConfigPaths paths;
    const SteadyClock clock;
    ThreadTimerLoop eventTapLoop{"event-tap"};
    ThreadTimerLoop repeatLoop{"held-key-repeat"};
    SleepingPause pause;
    DebugTrace& trace = DebugTrace::standardOutput();
    AppSwitcher appSwitcher;
    // Its callback reads platform only when called; platform is declared earlier, so it exists by
    // then.
    HUDPanel panel;
    FiredHUD hud;
    Actions actions;
    ActionBridge bridge;
    Recognizer recognizer;
    SystemGestures systemGestures;
    Engine engine;
    EngineSwitch engineSwitch;
};

} // namespace fw

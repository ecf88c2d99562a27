#pragma once

#include "engine/ActionBridge.h"
#include "engine/ActionsRig.h"
#include "engine/Engine.h"
#include "platform/fake/FakeSystemLog.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/evdev/LinuxDeviceRegistry.h"
#include "support/Eventually.h"
#include "support/MixedDesktop.h"
#include "support/TemporaryFolder.h"

namespace fw::testing {

// The engine as the program builds it on a Wayland session, its keys read from the emulated keyboards on
// the tap's own thread (or, with readKeyboards false, sent by the caller through the in-memory desktop's
// tap), its actions run on the given real services (windows, displays, applications) and the in-memory
// desktop's for the rest.
struct WaylandEngineRig : BasicActionsRig<ThreadTiming> {
    explicit WaylandEngineRig(MixedDesktop::Real real = {}, bool readKeyboards = true)
        : platform(desktop, readKeyboards ? withInput(real) : real) {
        Recognizer::setShared(&recognizer);
    }
    ~WaylandEngineRig() {
        engine.stop();
        Recognizer::setShared(nullptr);
    }
    WaylandEngineRig(const WaylandEngineRig&) = delete;
    WaylandEngineRig& operator=(const WaylandEngineRig&) = delete;

    // Waits until the desktop ran the command, at most ten seconds.
    bool waitForJournal(const std::string& line) {
        return eventually([&] {
            mainQueue.runPending();
            return !desktop.journal(line).empty();
        });
    }

    MixedDesktop::Real withInput(MixedDesktop::Real real) {
        real.deviceRegistry = &registry;
        real.inputTap = &taps;
        return real;
    }

    TemporaryFolder folder;
    FakeSystemLog systemLog;
    ProfileStore store{folder / "config", systemLog, log};
    ConfigPaths paths{store, desktop.workspace()};
    LinuxDeviceRegistry registry;
    PostedInputLedger ledger;
    LinuxInputTap taps{
        log, tl::unexpected(std::string("the session is Wayland")), ledger,
        EvdevInput{.layouts = KeyboardLayoutSource(
                       DesktopFamily::other, {.configHome = folder / "home",
                                              .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=us\n")}),
                   .doubleClickInterval = [] { return 0.5; }}};
    MixedDesktop platform;
    Actions platformActions{platform, log, trace, {mainQueue, appSwitcher, hud, pause}};
    ActionBridge bridge{platformActions, appSwitcher, hud, desktop.eventPoster()};
    Recognizer recognizer{clock, mainQueue, log, bridge, registry};
    std::ostringstream out;
    std::ostringstream err;
    Engine engine{{platform, store, paths, recognizer, platformActions, appSwitcher, bridge, eventTapLoop,
                   repeatLoop, clock, log, trace, out, err}};
};

} // namespace fw::testing

#include "engine/ActionBridge.h"
#include "engine/ActionsRig.h"
#include "engine/Engine.h"
#include "platform/fake/FakeSystemLog.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/evdev/LinuxDeviceRegistry.h"
#include "support/Eventually.h"
#include "support/MixedDesktop.h"
#include "support/TemporaryFolder.h"
#include "support/TouchRecording.h"
#include "support/UmockdevTestbed.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";

// The engine as the program builds it on a Wayland session, its keys read from an emulated keyboard on the
// tap's own thread.
struct WaylandEngineRig : fw::testing::BasicActionsRig<fw::testing::ThreadTiming> {
    WaylandEngineRig() { Recognizer::setShared(&recognizer); }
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

    TemporaryFolder folder;
    FakeSystemLog systemLog;
    ProfileStore store{folder / "config", systemLog, log};
    ConfigPaths paths{store, desktop.workspace()};
    ActionBridge bridge{actions, appSwitcher, hud, desktop.eventPoster()};
    LinuxDeviceRegistry registry;
    Recognizer recognizer{clock, mainQueue, log, bridge, registry};
    PostedInputLedger ledger;
    LinuxInputTap taps{
        log, tl::unexpected(std::string("the session is Wayland")), ledger,
        EvdevInput{.layouts = KeyboardLayoutSource(
                       DesktopFamily::other, {.configHome = folder / "home",
                                              .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=us\n")}),
                   .doubleClickInterval = [] { return 0.5; }}};
    MixedDesktop platform{desktop, {.deviceRegistry = &registry, .inputTap = &taps}};
    std::ostringstream out;
    std::ostringstream err;
    Engine engine{{platform, store, paths, recognizer, actions, appSwitcher, bridge, eventTapLoop, repeatLoop,
                   clock, log, trace, out, err}};
};

TEST(WaylandKeysEndToEndTest, ARecordedCtrlAltMFromAnEmulatedKeyboardFiresItsBinding) {
    FW_INSIDE_UMOCKDEV();
    fw::testing::UmockdevTestbed bed;
    bed.addFromFile(fixtures + "keyboard.umockdev");
    bed.events("/dev/input/event3", fw::testing::TouchRecording::load(fixtures + "ctrl-alt-m.keys").evemu());

    WaylandEngineRig rig;
    rig.folder.put("config/profiles/work/profile.json", R"({"bindings":[
        {"trigger":{"type":"keyPress","keyCode":46,"modifiers":["control","option"]},"action":{"type":"lockScreen"}},
        {"trigger":{"type":"keyPress","keyCode":46},"action":{"type":"sleep"}}]})");
    rig.engine.start();

    ASSERT_TRUE(rig.waitForJournal("desktop lockScreen"));
    EXPECT_TRUE(rig.desktop.journal("desktop sleep").empty()) << "M alone is another binding";
}

} // namespace
} // namespace fw

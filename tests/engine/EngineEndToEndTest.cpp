#include "engine/EngineRig.h"
#include "engine/KeyEvents.h"
#include "support/KeyCodes.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace testing;

constexpr const char* marker = "marker=0x46576b657973";

const Rect screen{{0, 0}, {1440, 900}};
const Rect usable{{0, 25}, {1440, 875}};

// A user's setup: a trackpad, a focused window, and a profile of a swipe, a key and a double click.
class EngineEndToEndTest : public ::testing::Test {
protected:
    EngineEndToEndTest() {
        rig.desktop.addDisplay({.bounds = screen, .usableArea = usable});
        const auto pid = rig.desktop.addApplication({.bundleId = "com.example.editor", .name = "Editor"});
        window = rig.desktop.addWindow(pid, {.frame = {{100, 100}, {600, 400}}});
        rig.desktop.focus(window);
        rig.desktop.deviceRegistry().add(11, {.serialNumber = "PAD1", .product = "Magic Trackpad"});
        pad = rig.desktop.multitouchSource().add({.familyID = 128, .registryID = 11});
        rig.writeProfile("work", R"({
            name: "Work",  // read as JSON5, as the user may write it
            bindings: [
                {trigger: {type: "gesture", device: "trackpad", fingers: 3, direction: "right"},
                 action: {type: "maximize"}},
                {trigger: {type: "keyPress", keyCode: 96}, action: {type: "pressKey", keyCode: 36,
                 modifiers: ["command"]}},
                {trigger: {type: "mouseButton", button: 2, clicks: 2}, action: {type: "shell", command: "make"}},
            ],
        })");
    }

    // Three fingers land and move right across the trackpad, then lift.
    void swipeRight() {
        const double at = rig.clock.now();
        rig.touch(pad, at, fingers(3, 0.3f, 0.5f));
        rig.touch(pad, at + 0.05, fingers(3, 0.4f, 0.5f));
        rig.touch(pad, at + 0.1, fingers(3, 0.5f, 0.5f));
        rig.touch(pad, at + 0.15, {});
        rig.mainQueue.runPending();
    }
    std::string press(std::int64_t key) {
        const std::string pressed = rig.send(down(key));
        const std::string answer = pressed + " " + rig.send(up(key));
        rig.mainQueue.runPending();
        return answer;
    }
    void doubleClick() {
        rig.send(mouseEvent(2, true, 1));
        rig.send(mouseEvent(2, false, 1));
        rig.send(mouseEvent(2, true, 2));
        rig.send(mouseEvent(2, false, 2));
        rig.mainQueue.runPending();
    }

    Lines posted() const { return rig.desktop.journal("post key"); }
    Lines launched() const { return rig.desktop.journal("launch"); }

    EngineRig rig;
    AXElement window;
    MultitouchDevice pad = 0;
};

TEST_F(EngineEndToEndTest, BindingsFireOnTheDesktopAndAReloadBringsTheEditedOnes) {
    rig.engine.loadProfile(); // at launch, before the first start
    rig.engine.start();

    swipeRight();
    EXPECT_EQ(rig.desktop.frame(window), usable);

    EXPECT_EQ(press(keyF5), "drop drop");
    EXPECT_EQ(posted(), (Lines{fmt::format("post key 36 down flags=0x100000 {}", marker),
                               fmt::format("post key 36 up flags=0x100000 {}", marker)}));

    doubleClick();
    EXPECT_EQ(launched(), (Lines{"launch /bin/bash -c make"}));
    EXPECT_EQ(rig.logged(), (Lines{"Registered Trackpad: Magic Trackpad (s:PAD1)",
                                   "Trackpad: 3-finger swipe RIGHT → maximize window",
                                   "Mouse: double-click button 2 → shell: make"}));

    // The user takes F5 away and binds F6 instead, with the engine stopped.
    rig.engine.stop();
    rig.writeProfile("work", R"({"bindings":[{"trigger":{"type":"keyPress","keyCode":97},
                                               "action":{"type":"shell","command":"make test"}}]})");
    rig.engine.reload();
    EXPECT_FALSE(rig.engine.running());
    EXPECT_EQ(press(keyF6), "pass pass"); // the tap is off while the engine is
    rig.engine.start();
    EXPECT_EQ(press(keyF6), "drop drop");
    EXPECT_EQ(press(keyF5), "pass pass");
    EXPECT_EQ(launched().back(), "launch /bin/bash -c make test");

    // And edits again while it runs: the reload stops, loads and starts it.
    rig.writeProfile("work", R"({"bindings":[{"trigger":{"type":"gesture","device":"trackpad","fingers":3,
                                                          "direction":"right"},"action":{"type":"unmaximize"}}]})");
    rig.engine.reload();
    EXPECT_TRUE(rig.engine.running());
    swipeRight();
    EXPECT_EQ(rig.desktop.frame(window), (Rect{{100, 100}, {600, 400}}));
    EXPECT_EQ(rig.logged().back(), "Trackpad: 3-finger swipe RIGHT → unmaximize window");
    EXPECT_EQ(press(keyF6), "pass pass");
}

// A left click held back for a double-click binding and put back is the same physical click of the
// trackpad: with a finger resting there, the trackpad's click binding fires for it once, not again when the
// program's own copy comes back through the tap.
TEST(EngineClicks, AClickPutBackFiresTheTrackpadsClickBindingOnlyOnce) {
    EngineRig rig;
    rig.desktop.deviceRegistry().add(11, {.serialNumber = "PAD1", .product = "Magic Trackpad"});
    const MultitouchDevice pad = rig.desktop.multitouchSource().add({.familyID = 128, .registryID = 11});
    rig.writeBindings("clicks", {
                                    R"({"trigger":{"type":"click","device":"trackpad","fingers":1},
                                        "action":{"type":"lockScreen"}})",
                                    R"({"trigger":{"type":"mouseButton","button":0,"clicks":2},
                                        "action":{"type":"maximize"}})",
                                });
    rig.engine.loadProfile();
    rig.engine.start();
    rig.touch(pad, rig.clock.now(), {{1}});

    EXPECT_EQ(rig.send(mouseEvent(0, true, 1, 0, 11)), "drop");
    EXPECT_EQ(rig.send(mouseEvent(0, false, 1, 0, 11)), "drop");
    rig.eventTapLoop.advanceBy(1); // no second click: the first is put back
    ASSERT_EQ(rig.desktop.journal("post mouse").size(), 2u);
    for (const bool down : {true, false}) {
        InputEvent own = mouseEvent(0, down);
        own.sourceUserData = kSyntheticKeyMarker;
        EXPECT_EQ(rig.send(own), "pass");
    }
    rig.mainQueue.runPending();
    EXPECT_EQ(containing(rig.logged(), "click"),
              (Lines{"Trackpad: 1-finger click → lock screen", "Mouse: unbound 1-click button 0 re-posted"}));
}

} // namespace
} // namespace fw

/*
 * Tests a MouseEngine that turns mouse-button presses into bound actions. A fixture builds the
 * engine from JSON bindings and wires it to an ActionsRig's actions, pointer, device registry,
 * simulated event-tap loop and log. Each test feeds press/release pairs through click(), which
 * reports whether each event was dropped or passed. It then advances the loop's clock so that
 * timers for held clicks fire. Results are read from the log and from the desktop journal of
 * re-posted mouse events.
 */
#include "engine/MouseEngine.h"

#include "engine/ActionsRig.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>

namespace fw {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;

// The double-click interval the desktop reports unless a test changes desktopInterval. Tests
// advance the clock by it to let a held click run out its wait.
constexpr double interval = 0.4;
constexpr std::uint64_t command = ModifierFlags::command;
constexpr std::uint64_t shift = ModifierFlags::shift;
// A flag bit outside the bound modifiers. Matching is expected to ignore it, and a re-posted click
// is expected not to carry it.
constexpr std::uint64_t capsLock = 0x10000;
// Registry ids that the constructor gives serials. Sender 0 is registered to nothing, so it stands
// for a mouse that cannot be identified.
constexpr std::uint64_t mxSender = 300;    // a mouse with serial MX1
constexpr std::uint64_t otherSender = 301; // a mouse with serial OTHER

// The trigger fields are spliced in raw after the type, and the doubled braces are fmt escapes for
// literal braces. The default action is the one the log names "lock screen".
std::string binding(std::string_view trigger, std::string_view action = R"({"type":"lockScreen"})") {
    return fmt::format(R"({{"trigger":{{"type":"mouseButton",{}}},"action":{}}})", trigger, action);
}

class MouseEngineTest : public ::testing::Test {
protected:
    // Registering both mice lets a sourceDevice serial be matched against a sender id. Placing the
    // pointer gives re-posted clicks a known position until a test moves it.
    MouseEngineTest() {
        rig.desktop.deviceRegistry().add(mxSender, {.serialNumber = "MX1"});
        rig.desktop.deviceRegistry().add(otherSender, {.serialNumber = "OTHER"});
        rig.desktop.pointer().place({40, 50});
    }
    // captureMode is static and shared by every engine, so it is cleared here to keep one test's
    // setting out of the next.
    ~MouseEngineTest() override { MouseEngine::captureMode = false; }

    // The interval callback captures this and reads desktopInterval each time it is called. That
    // lets a test change the speed without building the engine again.
    void build(const std::vector<std::string>& texts) {
        engine = std::make_shared<MouseEngine>(
            std::make_shared<const MergedBindings>(bindings(texts)),
            MouseEngine::Services{rig.actions, rig.desktop.pointer(), rig.desktop.deviceRegistry(),
                                  rig.eventTapLoop, rig.log, [this] { return desktopInterval; }});
    }

    // A press and its release, a moment later: "drop drop", "pass pass", ...
    std::string click(std::int64_t button, std::int64_t clickState, std::uint64_t flags = 0,
                      std::uint64_t sender = 0) {
        // handle returns true when the event is dropped. Each event is followed by 0.05 s, so a
        // whole click takes 0.1 s of loop time.
        const bool pressDropped = engine->handle(mouseEvent(button, true, clickState, flags, sender));
        rig.eventTapLoop.advanceBy(0.05);
        const bool releaseDropped = engine->handle(mouseEvent(button, false, clickState, flags, sender));
        rig.eventTapLoop.advanceBy(0.05);
        return fmt::format("{} {}", pressDropped ? "drop" : "pass", releaseDropped ? "drop" : "pass");
    }

    // Only the events the engine has put back on the desktop.
    Lines reposted() const { return rig.desktop.journal("post mouse"); }

    ActionsRig rig;
    std::shared_ptr<MouseEngine> engine;
    // Read by the callback passed in build(), at the moment the engine asks for it.
    double desktopInterval = interval; // the desktop's speed as the preferences tell it now
};

TEST_F(MouseEngineTest, ALoneDoubleClickBindingHoldsTheFirstClickAndPutsItBack) {
    build({binding(R"("button":2,"clicks":2)")});
    // The first click is held in case a second one follows. The second click completes the
    // binding, so nothing is left to put back.
    EXPECT_EQ(click(2, 1), "drop drop");
    EXPECT_EQ(click(2, 2), "drop drop");
    EXPECT_EQ(rig.logged(), (Lines{"Mouse: double-click button 2 → lock screen"}));
    rig.eventTapLoop.advanceBy(1);
    EXPECT_TRUE(reposted().empty());

    // This click is held and no second one comes. After the interval it is re-posted at the
    // pointer's current place, 70,80, not where it was pressed, and with flags 0x0 even though
    // caps lock was down.
    EXPECT_EQ(click(2, 1, capsLock), "drop drop");
    rig.desktop.pointer().place({70, 80});
    rig.eventTapLoop.advanceBy(interval);
    EXPECT_EQ(reposted(), (Lines{"post mouse 2 down 70,80 flags=0x0 clicks=1 marker=0x46576b657973",
                                 "post mouse 2 up 70,80 flags=0x0 clicks=1 marker=0x46576b657973"}));
    EXPECT_EQ(rig.logged().back(), "Mouse: unbound 1-click button 2 re-posted");

    // The clicks put back come through the tap again, and pass.
    InputEvent own = mouseEvent(2, true);
    // Events carrying this marker pass untouched, so a re-posted click is not held a second time.
    own.sourceUserData = kSyntheticKeyMarker;
    EXPECT_FALSE(engine->handle(own));
}

TEST_F(MouseEngineTest, AWaitingSingleClickFiresOnlyWhenNoSecondClickComes) {
    // With a single and a double click bound on one button, a single click cannot fire until the
    // interval shows that no second click came.
    build({binding(R"("button":1)", R"({"type":"missionControl"})"), binding(R"("button":1,"clicks":2)")});
    EXPECT_EQ(click(1, 1), "drop drop");
    EXPECT_TRUE(rig.logged().empty());
    rig.eventTapLoop.advanceBy(interval);
    EXPECT_EQ(rig.logged(), (Lines{"Mouse: click button 1 → overview"}));

    // A separator, so the later count of 3 reads: first single click, separator, double click,
    // with no single click in between.
    rig.log.append("--");
    EXPECT_EQ(click(1, 1), "drop drop");
    EXPECT_EQ(click(1, 2), "drop drop");
    rig.eventTapLoop.advanceBy(1);
    EXPECT_EQ(rig.logged().back(), "Mouse: double-click button 1 → lock screen");
    EXPECT_EQ(rig.logged().size(), 3u);
    EXPECT_TRUE(reposted().empty());
}

// The person changes the desktop's double-click speed: the engine waits as long from the next click on,
// without being made again.
TEST_F(MouseEngineTest, AChangedDoubleClickSpeedAppliesFromTheNextClick) {
    build({binding(R"("button":1)", R"({"type":"missionControl"})"), binding(R"("button":1,"clicks":2)")});
    EXPECT_EQ(click(1, 1), "drop drop");
    // The click already held keeps its 0.4 s wait; only later clicks read the new 1.0 s.
    desktopInterval = 1.0;
    rig.eventTapLoop.advanceBy(interval); // the click already waiting keeps its time
    EXPECT_EQ(rig.logged().size(), 1u);

    EXPECT_EQ(click(1, 1), "drop drop");
    rig.eventTapLoop.advanceBy(interval);
    EXPECT_EQ(rig.logged().size(), 1u); // still waiting for a second click
    // After 0.4 s the second click is still waiting. The remaining 0.6 s brings it to the new 1.0
    // s and it fires.
    rig.eventTapLoop.advanceBy(desktopInterval - interval);
    EXPECT_EQ(rig.logged().size(), 2u);
}

TEST_F(MouseEngineTest, AnImmediateClickThatLetsItsClickThroughFiresAtOnceAndPutsItBack) {
    // The action fires on the press. A double-click binding on the same button still holds the
    // click until the interval passes, and then it is re-posted because suppress is false.
    build({binding(R"("button":0,"fireMode":"immediate","suppress":false)", R"({"type":"missionControl"})"),
           binding(R"("button":0,"clicks":2)")});
    EXPECT_EQ(click(0, 1), "drop drop");
    EXPECT_EQ(rig.logged(), (Lines{"Mouse: click button 0 → overview"}));
    rig.eventTapLoop.advanceBy(interval);
    EXPECT_EQ(reposted().size(), 2u);
    EXPECT_EQ(rig.logged().back(), "Mouse: unbound 1-click button 0 re-posted");
}

TEST_F(MouseEngineTest, ModifiersMatchExactlyAndCapsLockDoesNotCount) {
    build({binding(R"("button":3,"modifiers":["command"])")});
    // Matching is exact: an extra shift fails and a missing command fails. Caps lock alongside
    // command still matches, and the label shows command as Super.
    EXPECT_EQ(click(3, 1, command | shift), "pass pass");
    EXPECT_EQ(click(3, 1, 0), "pass pass");
    EXPECT_TRUE(rig.logged().empty());
    EXPECT_EQ(click(3, 1, command | capsLock), "drop drop");
    EXPECT_EQ(rig.logged(), (Lines{"Mouse: click button 3 (Super) → lock screen"}));
}

TEST_F(MouseEngineTest, ABindingForOneMouseWinsOverOneForAnyMouse) {
    build({binding(R"("button":4)", R"({"type":"missionControl"})"),
           binding(R"("button":4,"sourceDevice":{"serial":"MX1"})")});
    // The MX1 mouse takes its own binding. The other mouse and the unidentified sender 0 fall back
    // to the binding for any mouse.
    click(4, 1, 0, mxSender);
    click(4, 1, 0, otherSender);
    click(4, 1, 0, 0); // a sender that cannot be identified
    EXPECT_EQ(rig.logged(), (Lines{"Mouse: click button 4 on MX1 → lock screen",
                                   "Mouse: click button 4 → overview", "Mouse: click button 4 → overview"}));
}

// The registry lookup sits in the path of the tap's answer: it is made only for a button a binding for one
// mouse listens to.
TEST_F(MouseEngineTest, TheSendingMouseIsLookedUpOnlyForAButtonBoundOnOneMouse) {
    build({binding(R"("button":3)"), binding(R"("button":4,"sourceDevice":{"serial":"MX1"})")});
    // Cleared so that only the lookups made by the clicks below are seen.
    rig.desktop.clearJournal();
    click(3, 1, 0, mxSender);
    EXPECT_EQ(rig.desktop.journal("registry.properties"), Lines{});
    click(4, 1, 0, mxSender);
    // One lookup for the press and its release together, for button 4 only.
    EXPECT_EQ(rig.desktop.journal("registry.properties"),
              (Lines{fmt::format("registry.properties {}", mxSender)}));
}

TEST_F(MouseEngineTest, WhileTheEditorCapturesPressesPassAndNothingFires) {
    build({binding(R"("button":2)")});
    // While capturing, presses pass and nothing fires, even though button 2 is bound.
    MouseEngine::captureMode = true;
    EXPECT_EQ(click(2, 1), "pass pass");
    MouseEngine::captureMode = false;
    EXPECT_TRUE(rig.logged().empty());
}

TEST_F(MouseEngineTest, EachPressCancelsTheTimerOfTheOneBefore) {
    build({binding(R"("button":2,"clicks":4)")});
    EXPECT_EQ(click(2, 1), "drop drop");
    EXPECT_EQ(click(2, 2), "drop drop");
    EXPECT_EQ(click(2, 3), "drop drop");
    EXPECT_EQ(click(2, 4), "drop drop");
    // Click state 5 exceeds every binding and passes. If earlier presses left their timers
    // running, held clicks would later fire or be re-posted, and the checks after the 1 s advance
    // would fail.
    EXPECT_EQ(click(2, 5), "pass pass");
    rig.eventTapLoop.advanceBy(1);
    EXPECT_EQ(rig.logged(), (Lines{"Mouse: quadruple-click button 2 → lock screen"}));
    EXPECT_TRUE(reposted().empty());
}

TEST_F(MouseEngineTest, UnboundButtonsAndOtherBindingsPass) {
    // Each of the extra entries is left out of byButton: a key trigger, a disabled binding, button
    // -1 and clicks 0.
    build({binding(R"("button":2)"),
           R"({"trigger":{"type":"keyPress","keyCode":1},"action":{"type":"lockScreen"}})",
           R"({"trigger":{"type":"mouseButton","button":5},"action":{"type":"lockScreen"},"enabled":false})",
           binding(R"("button":-1)"), binding(R"("button":6,"clicks":0)")});
    EXPECT_EQ(click(0, 1), "pass pass");
    EXPECT_EQ(click(5, 1), "pass pass");
    EXPECT_EQ(engine->byButton().size(), 1u);
}

TEST_F(MouseEngineTest, PendingClicksDieWithTheirEngineOrWhenCancelled) {
    build({binding(R"("button":2,"clicks":2)")});
    click(2, 1);
    // Cancelling drops the held click, so it is neither re-posted nor logged.
    engine->cancelPending();
    rig.eventTapLoop.advanceBy(1);

    click(2, 1);
    // With the engine destroyed, its held click's timer does nothing when the clock passes the
    // interval.
    engine.reset();
    rig.eventTapLoop.advanceBy(1);
    EXPECT_TRUE(reposted().empty());
    EXPECT_TRUE(rig.logged().empty());
}

TEST_F(MouseEngineTest, LabelsNameClicksModifiersAndMouse) {
    struct Case {
        const char* trigger;
        const char* label;
    };
    // Modifiers come out in a fixed order whatever the JSON order, so option,command reads
    // Alt+Super. Seven clicks are labelled quadruple. A device name is used before a serial, and a
    // device with neither reads "unknown device".
    const Case cases[] = {
        {R"("button":0)", "click button 0"},
        {R"("button":2,"clicks":2,"modifiers":["option","command"])", "double-click button 2 (Alt+Super)"},
        {R"("button":1,"clicks":3,"modifiers":["shift","control"])", "triple-click button 1 (Ctrl+Shift)"},
        {R"("button":1,"clicks":7,"sourceDevice":{"serial":"S9","name":"Trackball"})",
         "quadruple-click button 1 on Trackball"},
        {R"("button":1,"sourceDevice":{"serial":"S9"})", "click button 1 on S9"},
        {R"("button":1,"sourceDevice":{"vendorID":1,"productID":2})", "click button 1 on unknown device"},
    };
    for (const auto& c : cases) {
        build({binding(c.trigger)});
        // Each build holds one binding, so the first entry under the first button is that binding.
        EXPECT_EQ(engine->byButton().begin()->second.front().label(), c.label);
    }
}

TEST_F(MouseEngineTest, TheDoubleClickIntervalIsTheUsersWhenItIsAPositiveNumber) {
    auto& preferences = rig.desktop.systemPreferences();
    // With no stored preference the default is used. A stored 0.25 is used as is, while a negative
    // value falls back to the default.
    EXPECT_EQ(MouseEngine::doubleClickInterval(preferences), MouseEngine::defaultDoubleClickInterval);
    preferences.setUserDefault("com.apple.mouse.doubleClickThreshold", 0.25);
    EXPECT_EQ(MouseEngine::doubleClickInterval(preferences), 0.25);
    preferences.setUserDefault("com.apple.mouse.doubleClickThreshold", -1.0);
    EXPECT_EQ(MouseEngine::doubleClickInterval(preferences), MouseEngine::defaultDoubleClickInterval);
}

} // namespace
} // namespace fw

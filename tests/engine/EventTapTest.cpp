/*
 * Sends synthetic keyboard, mouse, scroll, gesture and dock-control events through the engine
 * rig's event tap and checks each answer, "drop" or "pass". The fixture registers one trackpad in
 * both the device registry and the multitouch source, then writes a profile's bindings and starts
 * the engine. restTwoFingers lays two fingers on that pad, which lets the suppression of system
 * gestures engage. The tests cover routing by event type, suppression while bound fingers rest,
 * pass-through with no bindings, the app switcher swallowing duplicate Tabs, re-enabling a tap the
 * system disabled, and the debug trace lines.
 */
#include "engine/EngineRig.h"
#include "engine/EventConstants.h"
#include "engine/KeyEvents.h"
#include "support/KeyCodes.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace testing;

// The media key that everyKind's second binding takes; playPause + 1 serves as an unbound one.
constexpr std::int64_t playPause = 16;
// A gesture phase in progress, as opposed to phaseBegan; the debug trace prints it as phase=2.
constexpr std::int64_t changed = 2;

// The momentum value goes into swipeMotion, which the debug trace prints as momentum=.
InputEvent scroll(std::int64_t phase, std::int64_t momentum = 0) {
    InputEvent event;
    event.type = InputEventType::scrollWheel;
    event.scrollPhase = phase;
    event.swipeMotion = momentum;
    return event;
}

// A gesture or dock-control event, as the system's own gestures produce them.
InputEvent systemGesture(std::int64_t systemType, std::int64_t phase, std::int64_t hidType = 8,
                         std::int64_t motion = 0) {
    InputEvent event;
    // Only cgsEventGesture becomes a gesture event; every other system type becomes dock control,
    // including the unknown type 7 used below.
    event.type = systemType == cgsEventGesture ? InputEventType::gesture : InputEventType::dockControl;
    event.systemEventType = systemType;
    event.gestureHIDType = hidType;
    event.gesturePhase = phase;
    event.swipeMotion = motion;
    return event;
}

// The dock-control event carries the dock-swipe HID type; the debug trace prints this pair as et
// and hid.
InputEvent dockSwipe(std::int64_t phase, std::int64_t motion = 0) {
    return systemGesture(cgsEventDockControl, phase, hidEventTypeDockSwipe, motion);
}

// Each test builds a fresh rig, so bindings, log and console start empty.
class EventTapTest : public ::testing::Test {
protected:
    EventTapTest() {
        // The multitouch device added below names registry ID 11, which ties the pad to this
        // registry entry.
        rig.desktop.deviceRegistry().add(11, {.serialNumber = "PAD1"});
        pad = rig.desktop.multitouchSource().add({.familyID = 128, .registryID = 11});
    }

    // Writes the bindings into the "work" profile before starting the engine; each test calls this
    // once.
    void start(const std::vector<std::string>& bindings) {
        rig.writeBindings("work", bindings);
        rig.engine.start();
    }
    // Two fingers resting on the trackpad.
    void restTwoFingers() { rig.touch(pad, rig.clock.now(), fingers(2, 0.5f, 0.5f)); }

    // Splits everything the debug trace wrote to the console into lines, for comparison with
    // Lines.
    Lines traced() const {
        Lines lines;
        std::istringstream in(rig.console.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    EngineRig rig;
    MultitouchDevice pad = 0;
};

// One binding for each engine: a key press, a media key, mouse button 0, and a two-finger trackpad
// gesture.
const std::vector<std::string> everyKind = {
    R"({"trigger":{"type":"keyPress","keyCode":40},"action":{"type":"lockScreen"}})",
    R"({"trigger":{"type":"keyPress","keyCode":65552},"action":{"type":"missionControl"}})",
    R"({"trigger":{"type":"mouseButton","button":0},"action":{"type":"showDesktop"}})",
    R"({"trigger":{"type":"gesture","device":"trackpad","fingers":2,"direction":"up"},"action":{"type":"sleep"}})",
};

TEST_F(EventTapTest, EachEventTypeGoesToItsEngine) {
    start(everyKind);
    struct Case {
        const char* what;
        InputEvent event;
        const char* answer;
    };
    // No fingers rest on the pad in this test, so scroll, dock-swipe and gesture events all pass.
    // A flagsChanged event passes even though a key engine is bound.
    const Case cases[] = {
        {"bound key down", down(keyK), "drop"},
        {"its key up", up(keyK), "drop"},
        {"unbound key down", down(keyK + 1), "pass"},
        {"unbound key up", up(keyK + 1), "pass"},
        {"modifier change", keyEvent(InputEventType::flagsChanged, 56, ModifierFlags::shift), "pass"},
        {"bound media key", mediaKey(playPause, true), "drop"},
        {"bound left click", mouseEvent(0, true), "drop"},
        {"its release", mouseEvent(0, false), "drop"},
        {"unbound right click", mouseEvent(1, true), "pass"},
        {"its release", mouseEvent(1, false), "pass"},
        {"scroll on no fingers", scroll(phaseBegan), "pass"},
        {"dock swipe on no fingers", dockSwipe(phaseBegan), "pass"},
        {"gesture on no fingers", systemGesture(cgsEventGesture, phaseBegan), "pass"},
        {"other system event", systemGesture(7, phaseBegan), "pass"},
    };
    // Order matters: the key-up and mouse-up cases drop only because the down just before them was
    // taken.
    for (const auto& c : cases) {
        EXPECT_EQ(rig.send(c.event), c.answer) << c.what;
    }
    // The last log line shows that the mouse engine, not the key engine, ran the left click's
    // action.
    EXPECT_EQ(rig.logged().back(), "Mouse: click button 0 → show desktop");
}

TEST_F(EventTapTest, SystemGesturesOnBoundFingersAreSuppressedButOurOwnSwipesPass) {
    start(everyKind);
    // The two resting fingers match the gesture binding's finger count, so system scrolls,
    // gestures and dock swipes on them are dropped.
    restTwoFingers();
    EXPECT_EQ(rig.send(scroll(phaseBegan)), "drop");
    EXPECT_EQ(rig.send(systemGesture(cgsEventGesture, phaseBegan)), "drop");
    EXPECT_EQ(rig.send(dockSwipe(phaseBegan)), "drop");
    auto ours = dockSwipe(changed);
    // kMimicEventMarker marks the swipe as posted by the program itself, so it passes despite the
    // suppression.
    ours.sourceUserData = kMimicEventMarker;
    EXPECT_EQ(rig.send(ours), "pass");
    EXPECT_EQ(rig.send(dockSwipe(changed)), "drop"); // the latch held
    // A media key is the key engine's: the suppression knows nothing of it.
    EXPECT_EQ(rig.send(mediaKey(playPause + 1, true)), "pass");
}

// With no bindings, even resting fingers bring no suppression.
TEST_F(EventTapTest, WithNoBindingEveryEventPasses) {
    start({});
    restTwoFingers();
    for (const auto& event : {down(keyK), up(keyK), mediaKey(playPause, true), mouseEvent(0, true),
                              mouseEvent(0, false), scroll(phaseBegan), dockSwipe(phaseBegan)}) {
        EXPECT_EQ(rig.send(event), "pass");
    }
}

TEST_F(EventTapTest, AnOpenAppSwitcherSwallowsTabsItDidNotPost) {
    start({R"({"trigger":{"type":"keyPress","keyCode":48},"action":{"type":"lockScreen"}})"});
    // Opening the switcher queues its work on the main queue; running it lets the switcher post
    // its own Cmd+Tab.
    rig.appSwitcher.trigger(std::nullopt, SwitcherReentry::next, SwitcherOpenSelect::previous);
    rig.mainQueue.runPending();
    // A separator in the log.
    rig.log.append("--");
    // The first Cmd+Tab matches the one the switcher posted. The second is a duplicate: it is
    // dropped, and the log notes it once the main queue runs.
    EXPECT_EQ(rig.send(down(keyTab, ModifierFlags::command)), "pass"); // the switcher's own
    EXPECT_EQ(rig.send(down(keyTab, ModifierFlags::command)), "drop");
    rig.mainQueue.runPending();
    EXPECT_EQ(containing(rig.logged(), "App switcher: swallowed"),
              (Lines{"App switcher: swallowed duplicate Tab"}));
    EXPECT_EQ(rig.send(down(keyTab)), "drop"); // a plain Tab; with the switcher closed the binding takes it
}

TEST_F(EventTapTest, ATapTheSystemTurnedOffIsTurnedBackOn) {
    start({});
    for (const auto notice : {InputEventType::tapDisabledByTimeout, InputEventType::tapDisabledByUserInput}) {
        // The journal is cleared per notice, so each notice must bring its own re-enable.
        rig.desktop.clearJournal();
        InputEvent event;
        event.type = notice;
        EXPECT_EQ(rig.send(event), "pass");
        EXPECT_EQ(rig.desktop.journal(), (Lines{"tap.enable 1"}));
    }
}

// In the expected trace, the right click and the changed-phase scroll sent before any began phase
// leave no line. The changed scroll sent after the fingers rest is traced with suppressed=true.
TEST_F(EventTapTest, WithDebugGestureAndScrollEventsAreTraced) {
    start(everyKind);
    // Debug is switched on after the engine starts, and the tap still traces from then on.
    rig.debug = true;
    rig.send(mouseEvent(1, true));
    rig.send(scroll(changed));
    rig.send(scroll(phaseBegan));
    rig.send(scroll(0, 1));
    rig.send(dockSwipe(phaseBegan, 1));
    restTwoFingers();
    rig.send(scroll(phaseBegan));
    rig.send(scroll(changed));
    EXPECT_EQ(traced(), (Lines{
                            "[tap] scroll phase=1 momentum=0 mouse2f=false suppressed=false",
                            "[tap] scroll phase=0 momentum=1 mouse2f=false suppressed=false",
                            "[tap] et=30 hid=23 phase=1 motion=1 pad3f=false mouse2f=false suppressed=false",
                            "[tap] scroll phase=1 momentum=0 mouse2f=false suppressed=true",
                            "[tap] scroll phase=2 momentum=0 mouse2f=false suppressed=true",
                        }));
}

} // namespace
} // namespace fw

/*
 * Tests where recognized touches go once bindings are installed. A TouchRig replays frames,
 * presses and lifts through the recognizer, and each test checks the log lines, the calls on the
 * fake actions and, for captures, the callbacks queued on the main queue. It covers bindings
 * scoped to one device, the message sent with an action and which device a physical click belongs
 * to. It also covers the capture mode, which hands the next touch to callbacks instead of to
 * bindings.
 */
#include "TouchRig.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

constexpr const char* missionControl = R"({"type":"missionControl"})";

InputDeviceRef serial(const char* number) {
    return {std::nullopt, std::nullopt, number, std::nullopt};
}

// The rig's own pad matches the binding scoped to PAD1 and locks the screen; the pad with another
// serial and the pad with no identity both fall back to the unscoped binding.
TEST(TouchFiring, ABindingForOneDeviceWinsOnThatDeviceOnly) {
    TouchRig rig;
    constexpr MultitouchDevice otherPad = 3;
    constexpr MultitouchDevice anonymousPad = 4;
    rig.recognizer.registerDevice(otherPad, DeviceKind::trackpad, serial("PAD3"));
    rig.recognizer.registerDevice(anonymousPad, DeviceKind::trackpad, std::nullopt);
    rig.bind(R"({"type":"tap","device":"trackpad","fingers":2})", missionControl);
    rig.bind(R"({"type":"tap","device":"trackpad","fingers":2,"sourceDevice":{"serial":"PAD1"}})");
    for (const MultitouchDevice device : {pad, otherPad, anonymousPad}) {
        // Each device plays at a time equal to its own number, so the three taps never overlap;
        // every lift comes 0.1 later.
        rig.play({frame(device, fingers(2, 0.5f, 0.5f), device), lift(device + 0.1, device)});
    }
    EXPECT_EQ(rig.logged(),
              (Lines{"Trackpad: 2-finger tap → lock screen", "Trackpad: 2-finger tap → overview",
                     "Trackpad: 2-finger tap → overview"}));
    EXPECT_EQ(containing(rig.actions.calls, "run"), (Lines{"run lock screen from trackpad '2-finger tap'",
                                                           "run overview from trackpad '2-finger tap'",
                                                           "run overview from trackpad '2-finger tap'"}));
}

// The run call carries "with message" because the binding was given a HUD config; the lift still
// follows as its own call.
TEST(TouchFiring, TheBindingMessageGoesWithTheAction) {
    TouchRig rig;
    rig.bind(R"({"type":"tap","device":"magicMouse","fingers":2})");
    rig.bindings.back().hud = HUDConfig{};
    rig.install();
    rig.play({frame(0, fingers(2, 0.5f, 0.5f), mouse), lift(0.1, mouse)});
    EXPECT_EQ(rig.actions.calls,
              (Lines{"run lock screen from magicMouse '2-finger tap' with message", "lifted magicMouse"}));
}

TEST(TouchFiring, PhysicalClicksGoToTheDeviceThatMadeThem) {
    const Binding click{R"({"type":"click","device":"trackpad","fingers":3})"};
    const Binding force{R"({"type":"click","device":"trackpad","fingers":3,"force":true})", missionControl};
    // Two fingers land on the mouse and one on the pad at the same time, so the mouse has the most
    // fingers.
    const auto twoOnMouseOneOnPad = [](double at) {
        return std::vector<Step>{frame(at, fingers(2, 0.5f, 0.5f), mouse), frame(at, {{1}})};
    };
    auto unidentified = twoOnMouseOneOnPad(0);
    unidentified.push_back(press(0.1));
    auto fromTheMouse = twoOnMouseOneOnPad(0);
    // The pad now has three fingers, more than the mouse, yet the press from mouseSender still
    // goes to the mouse.
    fromTheMouse.push_back(frame(0, fingers(3, 0.5f, 0.5f)));
    fromTheMouse.push_back(press(0.1, mouseSender));
    // A plain click fires at the press unless a force click is bound for the same count; then it
    // waits for the release, fires once despite two releases, and a second press replaces it. A
    // press from padSender with no pad fingers reports a 0-finger click, and with no finger down
    // nothing is logged.
    expectScenarios({
        {"fires at the press without a force click",
         {click},
         {frame(0, fingers(3, 0.5f, 0.5f)), press(0.1, padSender)},
         {"Trackpad: 3-finger click → lock screen"}},
        {"held back while a force click may follow",
         {click, force},
         {frame(0, fingers(3, 0.5f, 0.5f)), press(0.1)},
         {}},
        {"fires at the release",
         {click, force},
         {frame(0, fingers(3, 0.5f, 0.5f)), press(0.1), release(0.2), release(0.3)},
         {"Trackpad: 3-finger click → lock screen"}},
        {"a second press replaces the held-back click",
         {click, force},
         {frame(0, fingers(3, 0.5f, 0.5f)), press(0.1), press(0.2), release(0.3)},
         {"Trackpad: 3-finger click → lock screen"}},
        {"an unbound click is logged",
         {},
         {frame(0, {{1}}), press(0.1)},
         {"Trackpad: 1-finger click (unbound)"}},
        {"an unidentified sender goes to the device with most fingers",
         {},
         unidentified,
         {"Magic Mouse: 2-finger click (unbound)"}},
        {"an identified sender goes to its device",
         {},
         fromTheMouse,
         {"Magic Mouse: 2-finger click (unbound)"}},
        {"an identified device with no finger counted",
         {},
         {frame(0, fingers(2, 0.5f, 0.5f), mouse), press(0.1, padSender)},
         {"Trackpad: 0-finger click (unbound)"}},
        {"another mouse while every touch surface is identified",
         {click},
         {frame(0, fingers(3, 0.5f, 0.5f)), press(0.1, otherMouseSender)},
         {}},
        {"no finger down anywhere", {click}, {press(0.1)}, {}},
    });
}

// Registering a device without identity makes even otherMouseSender's press fall back to the
// finger count; when every surface is identified, the same press logs nothing.
TEST(TouchFiring, AnUnknownSenderFallsBackToFingersWhileSomeSurfaceIsUnidentified) {
    TouchRig rig;
    rig.recognizer.registerDevice(3, DeviceKind::trackpad, std::nullopt);
    EXPECT_EQ(rig.logAfter({frame(0, fingers(2, 0.5f, 0.5f)), press(0.1, otherMouseSender)}),
              (Lines{"Trackpad: 2-finger click (unbound)"}));
}

// Records each callback as one line; both lambdas capture this, so their calls land in this
// object.
struct Captured {
    std::vector<std::string> calls;
    Recognizer::CaptureCallback capture() {
        return [this](std::optional<InputDeviceRef> device, DeviceKind kind) {
            calls.push_back(
                fmt::format("capture {} {}", device ? device->matchKey() : "none", toString(kind)));
        };
    }
    Recognizer::WrongKindCallback wrongKind() {
        return [this](DeviceKind kind) { calls.push_back(fmt::format("wrong kind {}", toString(kind))); };
    }
};

// The first mouse touch queues one wrong-kind callback, delivered only at the drain; the second
// mouse touch adds none, and the pad's frame at 1 delivers the capture with the pad's match key.
// Lifts still reach the actions while the log stays empty, and the tap at 2 fires its binding once
// the capturing fingers have lifted.
TEST(TouchFiring, ACaptureDeliversTheNextTouchOfItsKindAndSilencesBindings) {
    TouchRig rig;
    rig.bind(R"({"type":"tap","device":"trackpad","fingers":2})");
    rig.bind(R"({"type":"tap","device":"magicMouse","fingers":2})");
    Captured captured;
    rig.recognizer.captureNextTouch(DeviceKind::trackpad, captured.wrongKind(), captured.capture());
    rig.play({frame(0, fingers(2, 0.5f, 0.5f), mouse), lift(0.1, mouse)});
    // Callbacks run on the main queue, never while the recogniser holds its lock.
    EXPECT_EQ(captured.calls, Lines{});
    EXPECT_EQ(rig.mainQueue.drain(), 1u);
    rig.play({frame(0.5, fingers(2, 0.5f, 0.5f), mouse), lift(0.6, mouse), frame(1, fingers(2, 0.5f, 0.5f))});
    EXPECT_EQ(rig.mainQueue.drain(), 1u);
    EXPECT_EQ(captured.calls, (Lines{"wrong kind magicMouse", "capture s:PAD1 trackpad"}));
    EXPECT_TRUE(rig.recognizer.touchCaptureActive());
    // Cancelling a delivered capture changes nothing: the flag clears when the capturing fingers lift.
    rig.recognizer.cancelTouchCapture();
    EXPECT_TRUE(rig.recognizer.touchCaptureActive());
    rig.play({lift(1.1)});
    EXPECT_FALSE(rig.recognizer.touchCaptureActive());
    EXPECT_EQ(rig.logged(), Lines{});
    EXPECT_EQ(rig.actions.calls, (Lines{"lifted magicMouse", "lifted magicMouse", "lifted trackpad"}));
    rig.play({frame(2, fingers(2, 0.5f, 0.5f)), lift(2.1)});
    EXPECT_EQ(rig.logged(), Lines{"Trackpad: 2-finger tap → lock screen"});
}

// The second captureNextTouch replaces the first, whose callbacks never run; with no kind given,
// the first frame is taken even before any lift, and device 3 has no identity, so it is reported
// as none.
TEST(TouchFiring, ACaptureOfAnyKindTakesTheFirstTouch) {
    TouchRig rig;
    rig.recognizer.registerDevice(3, DeviceKind::trackpad, std::nullopt);
    Captured replaced;
    Captured captured;
    rig.recognizer.captureNextTouch(DeviceKind::magicMouse, replaced.wrongKind(), replaced.capture());
    rig.recognizer.captureNextTouch(std::nullopt, captured.wrongKind(), captured.capture());
    rig.play({frame(0, fingers(2, 0.5f, 0.5f), 3)});
    rig.mainQueue.drain();
    EXPECT_EQ(replaced.calls, Lines{});
    EXPECT_EQ(captured.calls, Lines{"capture none trackpad"});
}

// Cancelling before a touch of the wanted kind clears the flag at once. The wrong-kind call queued
// earlier is still delivered at the drain, and the mouse touch that began while armed is logged as
// an unbound tap when it lifts.
TEST(TouchFiring, CancellingAnArmedCaptureLetsBindingsFireAgain) {
    TouchRig rig;
    Captured captured;
    rig.recognizer.captureNextTouch(DeviceKind::trackpad, captured.wrongKind(), captured.capture());
    rig.play({frame(0, fingers(2, 0.5f, 0.5f), mouse)});
    rig.recognizer.cancelTouchCapture();
    EXPECT_FALSE(rig.recognizer.touchCaptureActive());
    rig.play({lift(0.1, mouse), frame(1, fingers(2, 0.5f, 0.5f)), lift(1.1)});
    rig.mainQueue.drain();
    EXPECT_EQ(captured.calls, Lines{"wrong kind magicMouse"});
    EXPECT_EQ(rig.logged(),
              (Lines{"Magic Mouse: 2-finger tap (unbound)", "Trackpad: 2-finger tap (unbound)"}));
}

} // namespace
} // namespace fw::testing

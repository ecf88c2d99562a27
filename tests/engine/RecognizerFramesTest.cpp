/*
 * Drives the touch recogniser through a TouchRig: each test binds triggers as JSON, plays frames
 * (a time, a list of contacts and optionally a device) and lifts, then compares the rig's log
 * lines and action calls. Contacts are given as path index, position, then optional size and state
 * fields, and default to size 6 at the centre. A binding made without an action JSON shows up in
 * the logs as lock screen, and an unbound touch is logged as "unbound". Every fresh rig starts
 * with no bindings, so each test or case builds its own to keep results independent.
 */
#include "TouchRig.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

// Only the two touching contacts ever reach the log. Their groupSpan of 0.10 is the distance
// between x 0.45 and x 0.55, and the contacts in states 5 and 7 add nothing to it. The lift then
// ends both, and they count as a two-finger tap.
TEST(RecognizerFrames, AnEmptyFrameLiftsEveryFinger) {
    TouchRig rig;
    // Turns on the per-contact down, up and palm lines that this test compares.
    EventLog::rawTouches = true;
    // A third contact that is not touching (state 5 and 7) is no contact at all.
    rig.play(
        {frame(0, {{1, 0.45f, 0.5f}, {2, 0.55f, 0.5f}, {3, 0.9f, 0.9f, 6, 0, 5}, {4, 0.1f, 0.1f, 6, 0, 7}}),
         lift(0.1)});
    EXPECT_EQ(rig.logged(),
              (Lines{
                  "Trackpad: touch #1 down size 6.0×4.5 density 0.50 pos (0.45, 0.50) groupSpan 0.10",
                  "Trackpad: touch #2 down size 6.0×4.5 density 0.50 pos (0.55, 0.50) groupSpan 0.10",
                  "Trackpad: touch #1 up",
                  "Trackpad: touch #2 up",
                  "Trackpad: 2-finger tap (unbound)",
              }));
    // The unbound tap runs nothing, so the only action is the end-of-touch notice.
    EXPECT_EQ(rig.actions.calls, (Lines{"lifted trackpad"}));
}

// The second frame reuses path index 1 after a lift and is logged as a fresh touch. Its size of 20
// gives a 20.0×15.0 contact (the second axis is three quarters of the size, as 6 gives 4.5), and
// 20 is over the palm limit of 15.
TEST(RecognizerFrames, ARecurringPathIndexIsANewTouch) {
    TouchRig rig;
    EventLog::rawTouches = true;
    rig.play({frame(0, {{1}}), lift(0.05), frame(0.1, {{1, 0.2f, 0.2f, 20}})});
    // containing keeps only the lines that mention "#1".
    EXPECT_EQ(containing(rig.logged(), "#1"),
              (Lines{"Trackpad: touch #1 down size 6.0×4.5 density 0.50 pos (0.50, 0.50) groupSpan 0.00",
                     "Trackpad: touch #1 up",
                     "Trackpad: touch #1 down size 20.0×15.0 density 0.50 pos (0.20, 0.20) groupSpan 0.00",
                     "Trackpad: touch #1 is a PALM (size 20.0 > 15.0) — ignoring"}));
}

// Device 9 is never registered, so its frames are dropped before recognition, even with a
// two-finger tap bound.
TEST(RecognizerFrames, FramesOfUnregisteredDevicesAreIgnored) {
    TouchRig rig;
    rig.bind(R"({"type":"tap","device":"trackpad","fingers":2})");
    rig.play({frame(0, fingers(2, 0.5f, 0.5f), 9), lift(0.1, 9)});
    EXPECT_EQ(rig.logged(), Lines{});
    EXPECT_EQ(rig.actions.calls, Lines{});
}

TEST(RecognizerFrames, EveryChangeOfTheFingerCountRestartsTheSwipeMeasurement) {
    TouchRig rig;
    rig.bind(R"({"type":"gesture","device":"trackpad","fingers":2,"direction":"right"})");
    rig.bind(R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"right"})");
    // The third finger moves the centroid 0.15 to the right of where the two fingers rested: measured from
    // the new three-finger centroid, nothing has moved.
    rig.play({frame(0, {{1, 0.4f, 0.5f}, {2, 0.5f, 0.5f}}),
              frame(0.1, {{1, 0.4f, 0.5f}, {2, 0.5f, 0.5f}, {3, 0.9f, 0.5f}})});
    EXPECT_EQ(rig.logged(), Lines{});
    // The three-finger centroid was (0.4 + 0.5 + 0.9) / 3 = 0.6 and is now (0.53 + 0.63 + 1.03) /
    // 3 = 0.73, a 0.13 move right. It is measured from the moment the third finger landed, and
    // only the three-finger binding fires.
    rig.play({frame(0.2, {{1, 0.53f, 0.5f}, {2, 0.63f, 0.5f}, {3, 1.03f, 0.5f}})});
    EXPECT_EQ(rig.logged(), (Lines{"Trackpad: 3-finger swipe RIGHT → lock screen"}));
}

// Both fingers move together, so the centroid drifts by exactly the case's offset. The cases sit
// on either side of the limit on each axis.
TEST(RecognizerFrames, AnEpisodeMovesWhenItsPeakCentroidDriftsMoreThanItsLimit) {
    struct Case {
        float driftX;
        float driftY;
        bool tapped;
    };
    // A drift of 0.04 still taps and 0.041 does not, so a drift equal to the limit is allowed.
    const Case cases[] = {{0.04f, 0, true}, {0.041f, 0, false}, {0, 0.04f, true}, {0, 0.041f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.driftX << ", " << c.driftY);
        TouchRig rig;
        rig.play({frame(0, {{1, 0, 0.25f}, {2, 0, 0.25f}}),
                  frame(0.1, {{1, c.driftX, 0.25f + c.driftY}, {2, c.driftX, 0.25f + c.driftY}}), lift(0.2)});
        EXPECT_EQ(rig.logged(), c.tapped ? Lines{"Trackpad: 2-finger tap (unbound)"} : Lines{});
    }
}

// One finger with only a two-finger binding leaves the recogniser inactive. Two fingers make it
// active for the trackpad alone, and after the lift at 1.05 suppression lasts past 1.2 (0.15 s
// later) but not to 1.3 (0.25 s later).
TEST(RecognizerFrames, TouchActivityIsReportedAndLingersForSuppression) {
    TouchRig rig;
    rig.bind(R"({"type":"gesture","device":"trackpad","fingers":2,"direction":"up"})");
    rig.play({frame(0, fingers(1, 0.5f, 0.5f))});
    EXPECT_FALSE(rig.recognizer.touchStateActive(DeviceKind::trackpad));
    EXPECT_FALSE(rig.recognizer.isSuppressing(DeviceKind::trackpad));
    rig.play({lift(0.5), frame(1, fingers(2, 0.5f, 0.5f))});
    EXPECT_TRUE(rig.recognizer.touchStateActive(DeviceKind::trackpad));
    EXPECT_FALSE(rig.recognizer.touchStateActive(DeviceKind::magicMouse));
    rig.play({lift(1.05)});
    EXPECT_FALSE(rig.recognizer.touchStateActive(DeviceKind::trackpad));
    // Moves the rig's time without playing a frame, so only the linger can change the answer.
    rig.clock.set(1.2);
    EXPECT_TRUE(rig.recognizer.isSuppressing(DeviceKind::trackpad));
    rig.clock.set(1.3);
    EXPECT_FALSE(rig.recognizer.isSuppressing(DeviceKind::trackpad));
    EXPECT_FALSE(rig.recognizer.isSuppressing(DeviceKind::magicMouse));
}

// The frames at 0 and 0.5 hold one finger still long enough to fire the long touch. Activity then
// holds even though the finger no longer moves, and it ends only when the finger lifts.
TEST(RecognizerFrames, AFiredTouchStaysActiveUntilItLifts) {
    TouchRig rig;
    rig.bind(R"({"type":"longTouch","device":"trackpad","fingers":1})");
    rig.play({frame(0, {{1}}), frame(0.5, {{1}})});
    EXPECT_TRUE(rig.recognizer.touchStateActive(DeviceKind::trackpad));
    rig.play({lift(0.6)});
    EXPECT_FALSE(rig.recognizer.touchStateActive(DeviceKind::trackpad));
}

// Capture is wanted on the magic mouse for a two-finger left or right binding on that device,
// including one scoped to the rig mouse's serial MOUSE1. It is not wanted for the serial OTHER, a
// vertical direction, three fingers or a trackpad binding. The trackpad never wants it, and every
// lift clears it.
TEST(RecognizerFrames, HorizontalCaptureFollowsBoundSideSwipesAndFiredTouches) {
    struct Case {
        const char* trigger;
        bool wanted;
    };
    const Case cases[] = {
        {R"({"type":"gesture","device":"magicMouse","fingers":2,"direction":"right"})", true},
        {R"({"type":"gesture","device":"magicMouse","fingers":2,"direction":"left",
             "sourceDevice":{"serial":"MOUSE1"}})",
         true},
        {R"({"type":"gesture","device":"magicMouse","fingers":2,"direction":"left",
             "sourceDevice":{"serial":"OTHER"}})",
         false},
        {R"({"type":"gesture","device":"magicMouse","fingers":2,"direction":"up"})", false},
        {R"({"type":"gesture","device":"magicMouse","fingers":3,"direction":"right"})", false},
        {R"({"type":"gesture","device":"trackpad","fingers":2,"direction":"right"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        TouchRig rig;
        rig.bind(c.trigger);
        rig.play({frame(0, fingers(2, 0.5f, 0.5f), mouse)});
        EXPECT_EQ(rig.recognizer.wantsHorizontalCapture(DeviceKind::magicMouse), c.wanted);
        EXPECT_FALSE(rig.recognizer.wantsHorizontalCapture(DeviceKind::trackpad));
        rig.play({lift(0.1, mouse)});
        EXPECT_FALSE(rig.recognizer.wantsHorizontalCapture(DeviceKind::magicMouse));
    }
    // A touch that has fired wants every dock swipe.
    TouchRig rig;
    // Only a vertical swipe is bound here, yet once it fires the touch asks for horizontal capture
    // as well.
    rig.bind(R"({"type":"gesture","device":"magicMouse","fingers":2,"direction":"up"})");
    // The centroid rises 0.15 from y 0.5 to 0.65, enough to fire the bound upward swipe.
    rig.play({frame(0, fingers(2, 0.5f, 0.5f), mouse), frame(0.1, fingers(2, 0.5f, 0.65f), mouse)});
    EXPECT_TRUE(rig.recognizer.wantsHorizontalCapture(DeviceKind::magicMouse));
}

// A three-finger down swipe bound to a live mimic streams every later frame until the lift.
// Dropping to two fingers neither restarts the measurement nor fires the two-finger tap at the
// lift.
TEST(RecognizerFrames, ALiveReproductionStreamsUntilEveryFingerLifts) {
    TouchRig rig;
    rig.bind(R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"down"})",
             R"({"type":"mimicSwipe","axis":"vertical"})");
    rig.bind(R"({"type":"tap","device":"trackpad","fingers":2})");
    // The drop from y 0.5 to 0.37 at 0.05 starts the stream from the first frame's centroid (0.50,
    // 0.50). The two-finger frame at 0.1 is still sent as an update.
    rig.play({frame(0, fingers(3, 0.5f, 0.5f)), frame(0.05, fingers(3, 0.5f, 0.37f)),
              frame(0.1, fingers(2, 0.5f, 0.3f)), lift(0.15)});
    EXPECT_EQ(rig.logged(),
              (Lines{"Trackpad: 3-finger swipe DOWN → live mimic (vertical) — streaming until lift"}));
    EXPECT_EQ(rig.actions.calls, (Lines{
                                     "message '3-finger swipe DOWN' 'live mimic swipe (vertical)'",
                                     "live vertical gain 3 down from (0.50, 0.50) at 0.05",
                                     "live update (0.50, 0.37) at 0.05",
                                     "live update (0.50, 0.30) at 0.1",
                                     "live end",
                                     // An app switcher held open by an earlier swipe of this touch commits.
                                     "lifted trackpad",
                                 }));
    // The next touch is recognised again.
    rig.actions.calls.clear();
    // A fresh two-finger touch after the lift is a plain tap again and runs its lock screen
    // binding.
    rig.play({frame(1, fingers(2, 0.5f, 0.5f)), lift(1.1)});
    EXPECT_EQ(rig.actions.calls, (Lines{"run lock screen from trackpad '2-finger tap'", "lifted trackpad"}));
}

// The long touch must be timed from the new touch's first frame at 5, not from the streamed touch
// at 0. At 5.4, 0.4 s in, nothing new is logged; at 5.5 it fires, and the close fingers log no
// pinch against the earlier spread.
TEST(RecognizerFrames, TheTouchAfterALiveReproductionIsTimedAndMeasuredAfresh) {
    TouchRig rig;
    rig.bind(R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"down"})",
             R"({"type":"mimicSwipe","axis":"vertical"})");
    rig.bind(R"({"type":"longTouch","device":"trackpad","fingers":3})");
    rig.bind(R"({"type":"pinch","device":"trackpad","fingers":3})");
    // The next touch rests long after the streaming one began, its fingers closer together than the streaming
    // touch's widest spread.
    const std::vector<Contact> close{{1, 0.44f, 0.5f}, {2, 0.5f, 0.5f}, {3, 0.56f, 0.5f}};
    rig.play({frame(0, fingers(3, 0.5f, 0.5f)), frame(0.1, fingers(3, 0.5f, 0.37f)), lift(0.2),
              frame(5, close), frame(5.4, close)});
    EXPECT_EQ(rig.logged(),
              (Lines{"Trackpad: 3-finger swipe DOWN → live mimic (vertical) — streaming until lift"}));
    rig.play({frame(5.5, close)});
    EXPECT_EQ(containing(rig.logged(), "long touch"), (Lines{"Trackpad: 3-finger long touch → lock screen"}));
}

// In the first touch the third finger lands at 0.5 and lifts at 0.6, which fires the tip-tap. The
// two resting fingers then drop 0.15 and stream the horizontal mimic from their centroid (0.45,
// 0.50). The second touch repeats the tip-tap and logs it again, so the sticky state ended with
// the first touch's lift.
TEST(RecognizerFrames, AStickyTipTapEndsWithTheTouchThatStreamedALiveReproduction) {
    TouchRig rig;
    rig.bind(R"({"type":"tipTap","device":"trackpad","fingers":3,"side":"right","sticky":true})");
    rig.bind(R"({"type":"gesture","device":"trackpad","fingers":2,"direction":"down"})",
             R"({"type":"mimicSwipe","axis":"horizontal","gain":1.5})");
    const std::vector<Contact> resting{{1, 0.4f, 0.5f}, {2, 0.5f, 0.5f}};
    const std::vector<Contact> tapping{{1, 0.4f, 0.5f}, {2, 0.5f, 0.5f}, {3, 0.7f, 0.5f}};
    rig.play({frame(0, resting), frame(0.5, tapping), frame(0.6, resting),
              frame(0.7, {{1, 0.4f, 0.35f}, {2, 0.5f, 0.35f}}), lift(0.8)});
    rig.play({frame(1, resting), frame(1.5, tapping), frame(1.6, resting), lift(1.7)});
    EXPECT_EQ(containing(rig.logged(), "tip-tap"),
              (Lines{"Trackpad: 3-finger tip-tap (right) → lock screen",
                     "Trackpad: 3-finger tip-tap (right) → lock screen"}));
    // The second touch never moves, so only the first touch starts a live reproduction.
    EXPECT_EQ(containing(rig.actions.calls, "live horizontal"),
              Lines{"live horizontal gain 1.5 down from (0.45, 0.50) at 0.7"});
}

} // namespace
} // namespace fw::testing

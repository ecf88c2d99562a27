/*
 * Checks how the recognizer turns contact frames into taps, top-edge touches, swipes, pinches and
 * spreads, long touches, tip-taps and force clicks. Each scenario lists bindings, timed steps and
 * the log lines expected, sometimes with GestureSettings, and expectScenarios plays each scenario.
 * Boundary scenarios put a value exactly on a limit and one float step past it with justBelow and
 * justAbove, showing which side of each limit is inclusive. A contact is an id, x, y and,
 * optionally, a size and pressure, and a larger y lies nearer the top edge.
 */
#include "TouchRig.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

// appSwitcher is the action whose swipe repeats while the fingers keep moving; missionControl
// tells the force-click binding apart in the log.
constexpr const char* appSwitcher = R"({"type":"appSwitcher"})";
constexpr const char* missionControl = R"({"type":"missionControl"})";

// Two fingers resting 0.1 apart on the trackpad, and the same with a third contact.
std::vector<Contact> resting() {
    return {{1, 0.4f, 0.5f}, {2, 0.5f, 0.5f}};
}
// size defaults to 6; only the palm scenario passes a larger value.
std::vector<Contact> withThird(float x, float size = 6) {
    auto contacts = resting();
    contacts.push_back({3, x, 0.5f, size});
    return contacts;
}

// Two fingers carrying the same pressure each, so pressing(250) puts 500 on the surface in all.
std::vector<Contact> pressing(float pressureEach) {
    auto contacts = fingers(2, 0.5f, 0.5f);
    for (auto& c : contacts) {
        c.pressure = pressureEach;
    }
    return contacts;
}

// A tap lasts at most 0.3 s inclusive and counts the most fingers that were down at once. One
// finger never makes a tap, even when bound, and a click during the touch turns it into a click.
TEST(TouchRecognition, Taps) {
    // Raises the trackpad's top edge from 0.75 to 0.85 for the last scenario only, so fingers at
    // 0.8 fall below the edge.
    GestureSettings higherEdge;
    higherEdge.trackpadTopEdge = 0.85;
    // A touch at or above the top edge reports a touch-top only when one is bound for that finger
    // count; otherwise it stays a plain tap, just as it does below the edge.
    expectScenarios({
        {"two fingers",
         {{R"({"type":"tap","device":"trackpad","fingers":2})"}},
         {frame(0, fingers(2, 0.5f, 0.5f)), lift(0.25)},
         {"Trackpad: 2-finger tap → lock screen"}},
        {"lasting exactly the limit",
         {},
         {frame(0, fingers(2, 0.5f, 0.5f)), lift(0.3)},
         {"Trackpad: 2-finger tap (unbound)"}},
        {"lasting too long", {}, {frame(0, fingers(2, 0.5f, 0.5f)), lift(0.35)}, {}},
        {"one finger",
         {{R"({"type":"tap","device":"trackpad","fingers":1})"}},
         {frame(0, {{1}}), lift(0.1)},
         {}},
        {"the peak count decides",
         {},
         {frame(0, fingers(2, 0.5f, 0.5f)), frame(0.05, fingers(3, 0.5f, 0.5f)), frame(0.1, {{1}}),
          lift(0.2)},
         {"Trackpad: 3-finger tap (unbound)"}},
        {"with a click in between",
         {},
         {frame(0, fingers(2, 0.5f, 0.5f)), press(0.1), release(0.15), lift(0.25)},
         {"Trackpad: 2-finger click (unbound)"}},
        {"on a Magic Mouse",
         {},
         {frame(0, fingers(2, 0.5f, 0.5f), mouse), lift(0.2, mouse)},
         {"Magic Mouse: 2-finger tap (unbound)"}},
        {"on the top edge",
         {{R"({"type":"touchTop","device":"trackpad","fingers":3})"}},
         {frame(0, fingers(3, 0.5f, 0.8f)), lift(0.2)},
         {"Trackpad: 3-finger touch top → lock screen"}},
        {"on the top edge with another finger count bound",
         {{R"({"type":"touchTop","device":"trackpad","fingers":4})"}},
         {frame(0, fingers(3, 0.5f, 0.8f)), lift(0.2)},
         {"Trackpad: 3-finger tap (unbound)"}},
        {"below the top edge",
         {{R"({"type":"touchTop","device":"trackpad","fingers":3})"}},
         {frame(0, fingers(3, 0.5f, 0.7f)), lift(0.2)},
         {"Trackpad: 3-finger tap (unbound)"}},
        {"exactly on the top edge",
         {{R"({"type":"touchTop","device":"trackpad","fingers":2})"}},
         {frame(0, fingers(2, 0.5f, 0.75f)), lift(0.2)},
         {"Trackpad: 2-finger touch top → lock screen"}},
        {"just below the top edge",
         {{R"({"type":"touchTop","device":"trackpad","fingers":2})"}},
         {frame(0, fingers(2, 0.5f, justBelow(0.75f))), lift(0.2)},
         {"Trackpad: 2-finger tap (unbound)"}},
        {"below a higher top edge",
         {{R"({"type":"touchTop","device":"trackpad","fingers":3})"}},
         {frame(0, fingers(3, 0.5f, 0.8f)), lift(0.2)},
         {"Trackpad: 3-finger tap (unbound)"},
         higherEdge},
    });
}

// A swipe is measured from where the touch began and needs 0.12 on a trackpad, 0.1 on a magicMouse
// or the binding's own threshold, each inclusive; it fires once per touch, except for the
// app-switcher action. On a trackpad, a direction not bound for a bound count is logged as
// unbound. A count with no swipe bindings logs nothing. On a magicMouse, an unbound sideways move
// logs nothing and leaves the touch free to swipe up later.
TEST(TouchRecognition, Swipes) {
    // The app-switcher swipe first fires at 0.63, 0.13 from the start; at 0.7, only 0.07 past
    // that, it stays quiet, and at 0.76, 0.13 past, it fires again. When neither axis dominates,
    // 0.11 up against 0.1 across falls short of 1.2 × 0.1 = 0.12. With a threshold of 0.2, 0.15
    // down does nothing and 0.21 fires. A fourth finger added after a three-finger fire gives no
    // four-finger swipe, even after a further 0.27.
    expectScenarios({
        {"fires once per touch",
         {{R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"right"})"}},
         {frame(0, fingers(3, 0.5f, 0.5f)), frame(0.05, fingers(3, 0.63f, 0.51f)),
          frame(0.1, fingers(3, 0.9f, 0.51f)), lift(0.15), frame(1, fingers(3, 0.5f, 0.5f)),
          frame(1.05, fingers(3, 0.63f, 0.5f))},
         {"Trackpad: 3-finger swipe RIGHT → lock screen", "Trackpad: 3-finger swipe RIGHT → lock screen"}},
        {"an app-switcher swipe fires again every threshold distance",
         {{R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"right"})", appSwitcher}},
         {frame(0, fingers(3, 0.5f, 0.5f)), frame(0.05, fingers(3, 0.63f, 0.5f)),
          frame(0.1, fingers(3, 0.7f, 0.5f)), frame(0.15, fingers(3, 0.76f, 0.5f))},
         {"Trackpad: 3-finger swipe RIGHT → app switcher", "Trackpad: 3-finger swipe RIGHT → app switcher"}},
        {"neither axis dominates",
         {{R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"up"})"}},
         {frame(0, fingers(3, 0.5f, 0.5f)), frame(0.05, fingers(3, 0.6f, 0.61f))},
         {}},
        {"short of the threshold",
         {{R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"down"})"}},
         {frame(0, fingers(3, 0.5f, 0.5f)), frame(0.05, fingers(3, 0.5f, 0.39f))},
         {}},
        {"the binding's threshold",
         {{R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"down","threshold":0.2})"}},
         {frame(0, fingers(3, 0.5f, 0.5f)), frame(0.05, fingers(3, 0.5f, 0.35f)),
          frame(0.1, fingers(3, 0.5f, 0.29f))},
         {"Trackpad: 3-finger swipe DOWN → lock screen"}},
        // One finger from the edge of the surface, so that the distance is exactly the position.
        {"exactly the trackpad's distance",
         {{R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"right"})"}},
         {frame(0, {{1, 0, 0.5f}}), frame(0.05, {{1, 0.12f, 0.5f}})},
         {"Trackpad: 1-finger swipe RIGHT → lock screen"}},
        {"just short of the trackpad's distance",
         {{R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"right"})"}},
         {frame(0, {{1, 0, 0.5f}}), frame(0.05, {{1, justBelow(0.12f), 0.5f}})},
         {}},
        {"exactly the Magic Mouse's distance",
         {{R"({"type":"gesture","device":"magicMouse","fingers":1,"direction":"up"})"}},
         {frame(0, {{1, 0.5f, 0}}, mouse), frame(0.05, {{1, 0.5f, 0.1f}}, mouse)},
         {"Magic Mouse: 1-finger swipe UP → lock screen"}},
        {"just short of the Magic Mouse's distance",
         {{R"({"type":"gesture","device":"magicMouse","fingers":1,"direction":"up"})"}},
         {frame(0, {{1, 0.5f, 0}}, mouse), frame(0.05, {{1, 0.5f, justBelow(0.1f)}}, mouse)},
         {}},
        {"exactly the binding's own distance",
         {{R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"down","threshold":0.2})"}},
         {frame(0, {{1, 0.5f, 0.2f}}), frame(0.05, {{1, 0.5f, 0}})},
         {"Trackpad: 1-finger swipe DOWN → lock screen"}},
        {"just short of the binding's own distance",
         {{R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"down","threshold":0.2})"}},
         {frame(0, {{1, 0.5f, justBelow(0.2f)}}), frame(0.05, {{1, 0.5f, 0}})},
         {}},
        // One axis must be at least 1.2 times the other.
        {"vertical by exactly the dominance",
         {{R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"up"})"}},
         {frame(0, {{1, 0, 0}}), frame(0.05, {{1, 0.125f, 1.2f * 0.125f}})},
         {"Trackpad: 1-finger swipe UP → lock screen"}},
        {"vertical by just less than the dominance",
         {{R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"up"})"}},
         {frame(0, {{1, 0, 0}}), frame(0.05, {{1, 0.125f, justBelow(1.2f * 0.125f)}})},
         {}},
        {"horizontal by exactly the dominance",
         {{R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"right"})"}},
         {frame(0, {{1, 0, 0}}), frame(0.05, {{1, 1.2f * 0.125f, 0.125f}})},
         {"Trackpad: 1-finger swipe RIGHT → lock screen"}},
        {"horizontal by just less than the dominance",
         {{R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"right"})"}},
         {frame(0, {{1, 0, 0}}), frame(0.05, {{1, justBelow(1.2f * 0.125f), 0.125f}})},
         {}},
        {"another direction is unbound",
         {{R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"up"})"}},
         {frame(0, fingers(3, 0.5f, 0.5f)), frame(0.05, fingers(3, 0.37f, 0.5f))},
         {"Trackpad: 3-finger swipe LEFT (unbound)"}},
        {"a count without swipe bindings measures nothing",
         {{R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"up"})"}},
         {frame(0, fingers(2, 0.5f, 0.5f)), frame(0.05, fingers(2, 0.5f, 0.8f))},
         {}},
        {"an unbound sideways move on a Magic Mouse leaves the touch armed",
         {{R"({"type":"gesture","device":"magicMouse","fingers":2,"direction":"up"})"}},
         {frame(0, {{1, 0.5f, 0.4f}, {2, 0.5f, 0.6f}}, mouse),
          frame(0.05, {{1, 0.61f, 0.4f}, {2, 0.61f, 0.6f}}, mouse),
          frame(0.1, {{1, 0.5f, 0.52f}, {2, 0.5f, 0.72f}}, mouse)},
         {"Magic Mouse: 2-finger swipe UP → lock screen"}},
        {"a bound sideways swipe on a Magic Mouse",
         {{R"({"type":"gesture","device":"magicMouse","fingers":2,"direction":"right"})"}},
         {frame(0, {{1, 0.5f, 0.4f}, {2, 0.5f, 0.6f}}, mouse),
          frame(0.05, {{1, 0.6f, 0.4f}, {2, 0.6f, 0.6f}}, mouse)},
         {"Magic Mouse: 2-finger swipe RIGHT → lock screen"}},
        {"a finger added after the swipe fired",
         {{R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"right"})"},
          {R"({"type":"gesture","device":"trackpad","fingers":4,"direction":"right"})"}},
         {frame(0, fingers(3, 0.5f, 0.5f)), frame(0.05, fingers(3, 0.63f, 0.5f)),
          frame(0.1, fingers(4, 0.63f, 0.5f)), frame(0.15, fingers(4, 0.9f, 0.5f))},
         {"Trackpad: 3-finger swipe RIGHT → lock screen"}},
    });
}

// A pinch or spread compares the current spread with the widest spread seen since the finger count
// last changed: 0.7 or less fires a pinch and 1.3 or more a pinch-out, once each. With two
// fingers, the spread is half their distance apart, so 0.4 and 0.6 give 0.1. Closing to 0.435 and
// 0.565 gives 0.065, a ratio of 0.65, and the later 0.02 adds nothing. A baseline of 0.001 or less
// never fires, so fingers on one spot can spread apart without a line.
TEST(TouchRecognition, PinchesAndSpreads) {
    const float tiny = 1.0f / (1 << 20); // a step that keeps every position exact
    // In the second scenario, the spread starts at 0.05 but widens to 0.1, which becomes the
    // baseline, so 0.065 is a pinch of 0.65 rather than a spread from 0.05. In the last scenario,
    // the first three-finger frame starts a fresh baseline, and the closing after it fires the
    // three-finger pinch.
    expectScenarios({
        {"closing to 70 % fires once",
         {{R"({"type":"pinch","device":"trackpad","fingers":2})"}},
         {frame(0, {{1, 0.4f, 0.5f}, {2, 0.6f, 0.5f}}), frame(0.1, {{1, 0.435f, 0.5f}, {2, 0.565f, 0.5f}}),
          frame(0.2, {{1, 0.48f, 0.5f}, {2, 0.52f, 0.5f}}), lift(0.25)},
         {"Trackpad: 2-finger pinch → lock screen"}},
        {"only the widest spread counts",
         {{R"({"type":"pinch","device":"trackpad","fingers":2})"}},
         {frame(0, {{1, 0.45f, 0.5f}, {2, 0.55f, 0.5f}}), frame(0.1, {{1, 0.4f, 0.5f}, {2, 0.6f, 0.5f}}),
          frame(0.2, {{1, 0.43f, 0.5f}, {2, 0.57f, 0.5f}}),
          frame(0.3, {{1, 0.435f, 0.5f}, {2, 0.565f, 0.5f}})},
         {"Trackpad: 2-finger pinch → lock screen"}},
        {"opening to 130 % fires",
         {{R"({"type":"pinchOut","device":"trackpad","fingers":2})"}},
         {frame(0, {{1, 0.45f, 0.5f}, {2, 0.55f, 0.5f}}), frame(0.1, {{1, 0.42f, 0.5f}, {2, 0.58f, 0.5f}}),
          lift(0.5)},
         {"Trackpad: 2-finger pinch out → lock screen"}},
        // Spreads whose ratio is exactly 0.7 and 1.3: 0.21875 / 0.3125 and 0.203125 / 0.15625.
        {"closing to exactly 70 %",
         {{R"({"type":"pinch","device":"trackpad","fingers":2})"}},
         {frame(0, {{1, 0.1875f, 0.5f}, {2, 0.8125f, 0.5f}}),
          frame(0.1, {{1, 0.28125f, 0.5f}, {2, 0.71875f, 0.5f}})},
         {"Trackpad: 2-finger pinch → lock screen"}},
        {"closing to just over 70 %",
         {{R"({"type":"pinch","device":"trackpad","fingers":2})"}},
         {frame(0, {{1, 0.1875f, 0.5f}, {2, 0.8125f, 0.5f}}),
          frame(0.1, {{1, 0.28125f - tiny, 0.5f}, {2, 0.71875f + tiny, 0.5f}})},
         {}},
        {"opening to exactly 130 %",
         {{R"({"type":"pinchOut","device":"trackpad","fingers":2})"}},
         {frame(0, {{1, 0.34375f, 0.5f}, {2, 0.65625f, 0.5f}}),
          frame(0.1, {{1, 0.296875f, 0.5f}, {2, 0.703125f, 0.5f}})},
         {"Trackpad: 2-finger pinch out → lock screen"}},
        {"opening to just under 130 %",
         {{R"({"type":"pinchOut","device":"trackpad","fingers":2})"}},
         {frame(0, {{1, 0.34375f, 0.5f}, {2, 0.65625f, 0.5f}}),
          frame(0.1, {{1, 0.296875f + tiny, 0.5f}, {2, 0.703125f - tiny, 0.5f}})},
         {}},
        // Two fingers 0.002 apart have a spread of 0.001, the smallest baseline that never fires.
        {"a baseline of exactly the smallest spread",
         {{R"({"type":"pinchOut","device":"trackpad","fingers":2})"}},
         {frame(0, {{1, 0, 0.5f}, {2, 0.002f, 0.5f}}), frame(0.1, {{1, 0, 0.5f}, {2, 0.004f, 0.5f}})},
         {}},
        {"a baseline just over the smallest spread",
         {{R"({"type":"pinchOut","device":"trackpad","fingers":2})"}},
         {frame(0, {{1, 0, 0.5f}, {2, 2 * justAbove(0.001f), 0.5f}}),
          frame(0.1, {{1, 0, 0.5f}, {2, 0.004f, 0.5f}})},
         {"Trackpad: 2-finger pinch out → lock screen"}},
        {"fingers on one spot never pinch or spread",
         {{R"({"type":"pinchOut","device":"trackpad","fingers":2})"}},
         {frame(0, {{1}, {2}}), frame(0.1, {{1, 0.4f, 0.5f}, {2, 0.6f, 0.5f}})},
         {}},
        {"a change of the count arms again",
         {{R"({"type":"pinch","device":"trackpad","fingers":2})"},
          {R"({"type":"pinch","device":"trackpad","fingers":3})"}},
         {frame(0, {{1, 0.4f, 0.5f}, {2, 0.6f, 0.5f}}), frame(0.1, {{1, 0.435f, 0.5f}, {2, 0.565f, 0.5f}}),
          frame(0.2, {{1, 0.3f, 0.5f}, {2, 0.7f, 0.5f}, {3, 0.5f, 0.7f}}),
          frame(0.3, {{1, 0.4f, 0.5f}, {2, 0.6f, 0.5f}, {3, 0.5f, 0.55f}})},
         {"Trackpad: 2-finger pinch → lock screen", "Trackpad: 3-finger pinch → lock screen"}},
    });
}

// A long touch fires once its hold is reached, inclusive, even if the fingers moved. The hold is
// the binding's holdMs, else the stored default, which is 0.5 s unless set. A change of finger
// count restarts the timing, and a long touch and a swipe on the same touch exclude each other,
// whichever fires first.
TEST(TouchRecognition, LongTouches) {
    // Stores 800 ms as the default hold, which the binding without its own holdMs then uses.
    GestureSettings longer;
    longer.longTouchMs = 800;
    const char* held800 = R"({"type":"longTouch","device":"trackpad","fingers":1,"holdMs":800})";
    const char* held = R"({"type":"longTouch","device":"trackpad","fingers":1})";
    const Lines fired{"Trackpad: 1-finger long touch → lock screen"};
    // In the restart case the count returns to two at 0.4, so 0.89 is 0.49 into the new hold and
    // 0.9 reaches 0.5; the third finger's brief landing is logged as a tip-tap. A long touch
    // scoped to another serial does not apply on this pad. The 0.5 s default fires an unbound long
    // touch instead of waiting 2000 ms, and that long touch then keeps the up swipe at 0.6 from
    // firing.
    expectScenarios(
        {
            {"before its hold", {{held800}}, {frame(0, {{1}}), frame(0.5, {{1}}), frame(0.79, {{1}})}, {}},
            {"at its hold", {{held800}}, {frame(0, {{1}}), frame(0.8, {{1}}), frame(1.5, {{1}})}, fired},
            {"before the default hold", {{held}}, {frame(0, {{1}}), frame(0.49, {{1}})}, {}},
            {"at the default hold, moving",
             {{held}},
             {frame(0, {{1}}), frame(0.5, {{1, 0.9f, 0.9f}})},
             fired},
            {"before the stored hold", {{held}}, {frame(0, {{1}}), frame(0.79, {{1}})}, {}, longer},
            {"at the stored hold", {{held}}, {frame(0, {{1}}), frame(0.8, {{1}})}, fired, longer},
            {"a change of the count restarts the timing",
             {{R"({"type":"longTouch","device":"trackpad","fingers":2})"}},
             {frame(0, fingers(2, 0.5f, 0.5f)), frame(0.2, fingers(3, 0.5f, 0.5f)),
              frame(0.4, fingers(2, 0.5f, 0.5f)), frame(0.89, fingers(2, 0.5f, 0.5f)),
              frame(0.9, fingers(2, 0.5f, 0.5f))},
             {"Trackpad: 3-finger tip-tap (right) (unbound)", "Trackpad: 2-finger long touch → lock screen"}},
            {"blocks a swipe",
             {{R"({"type":"longTouch","device":"trackpad","fingers":3})"},
              {R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"right"})"}},
             {frame(0, fingers(3, 0.5f, 0.5f)), frame(0.5, fingers(3, 0.5f, 0.5f)),
              frame(0.6, fingers(3, 0.8f, 0.5f))},
             {"Trackpad: 3-finger long touch → lock screen"}},
            {"blocked by a swipe",
             {{R"({"type":"longTouch","device":"trackpad","fingers":3})"},
              {R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"right"})"}},
             {frame(0, fingers(3, 0.5f, 0.5f)), frame(0.1, fingers(3, 0.8f, 0.5f)),
              frame(0.6, fingers(3, 0.8f, 0.5f))},
             {"Trackpad: 3-finger swipe RIGHT → lock screen"}},
            {"bound for another device only",
             {{R"({"type":"longTouch","device":"trackpad","fingers":1,"holdMs":2000,"sourceDevice":{"serial":"OTHER"}})"},
              {R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"up"})"}},
             {frame(0, {{1}}), frame(0.5, {{1}}), frame(0.6, {{1, 0.5f, 0.9f}})},
             {"Trackpad: 1-finger long touch (unbound)"}},
        },
        "-finger");
}

// A tip-tap is a finger that lands beside fingers already resting and lifts again quickly. It is
// not recognized when it lands 0.05 after them or stays 0.35 s, but is when it lands after 0.5 s
// and stays 0.15 s. Its side comes from where it lands against the resting fingers at 0.4 and 0.5:
// 0.7 is right, 0.2 is left, and 0.45, between them, is middle.
TEST(TouchRecognition, TipTaps) {
    // Sticky bindings repeat their action, marked [sticky] in the log, for later taps within reach
    // of the last one until all fingers lift. The far tap in the sticky scenario has only one
    // resting finger beside it, so it is logged as a two-finger tip-tap on the left.
    const Binding sticky{R"({"type":"tipTap","device":"trackpad","fingers":3,"side":"right","sticky":true})"};
    const Binding stickyLeft{
        R"({"type":"tipTap","device":"trackpad","fingers":3,"side":"left","sticky":true})"};
    expectScenarios(
        {
            {"beside settled fingers",
             {},
             {frame(0, resting()), frame(0.5, withThird(0.7f)), frame(0.65, resting())},
             {"Trackpad: 3-finger tip-tap (right) (unbound)"}},
            {"on the left",
             {},
             {frame(0, resting()), frame(0.5, withThird(0.2f)), frame(0.65, resting())},
             {"Trackpad: 3-finger tip-tap (left) (unbound)"}},
            {"in the middle",
             {},
             {frame(0, resting()), frame(0.5, withThird(0.45f)), frame(0.65, resting())},
             {"Trackpad: 3-finger tip-tap (middle) (unbound)"}},
            {"landing too soon after the others",
             {},
             {frame(0, resting()), frame(0.05, withThird(0.7f)), frame(0.15, resting())},
             {}},
            {"held too long",
             {},
             {frame(0, resting()), frame(0.5, withThird(0.7f)), frame(0.85, resting())},
             {}},
            {"rejected as a palm",
             {},
             {frame(0, resting()), frame(0.5, withThird(0.45f)), frame(0.55, withThird(0.45f, 16))},
             {"Trackpad: 3-finger tip-tap (middle) (unbound)"}},
            {"sticky",
             {sticky},
             {frame(0, resting()), frame(0.5, withThird(0.7f)), frame(0.6, resting()),
              // A resting finger lifts; a tap near the last one repeats it all the same.
              frame(0.7, {{2, 0.5f, 0.5f}}), frame(0.8, {{2, 0.5f, 0.5f}, {3, 0.75f, 0.5f}}),
              frame(0.9, {{2, 0.5f, 0.5f}}),
              // A tap far from it starts over.
              frame(1.0, {{2, 0.5f, 0.5f}, {3, 0.45f, 0.5f}}), frame(1.1, {{2, 0.5f, 0.5f}})},
             {"Trackpad: 3-finger tip-tap (right) → lock screen",
              "Trackpad: 3-finger tip-tap (right) [sticky] → lock screen",
              "Trackpad: 2-finger tip-tap (left) (unbound)"}},
            // Taps at 0.18 and 0.36, both left of the resting fingers: exactly the reach apart.
            {"a sticky tap exactly the reach from the last",
             {stickyLeft},
             {frame(0, resting()), frame(0.5, withThird(0.18f)), frame(0.6, resting()),
              frame(0.8, withThird(0.36f)), frame(0.9, resting())},
             {"Trackpad: 3-finger tip-tap (left) → lock screen",
              "Trackpad: 3-finger tip-tap (left) [sticky] → lock screen"}},
            {"a sticky tap just beyond the reach starts over",
             {stickyLeft},
             {frame(0, resting()), frame(0.5, withThird(0.18f)), frame(0.6, resting()),
              frame(0.8, withThird(justAbove(0.36f))), frame(0.9, resting())},
             {"Trackpad: 3-finger tip-tap (left) → lock screen",
              "Trackpad: 3-finger tip-tap (left) → lock screen"}},
            {"a sticky session ends when the fingers lift",
             {sticky},
             {frame(0, resting()), frame(0.5, withThird(0.7f)), frame(0.6, resting()), lift(0.7),
              frame(1, resting()), frame(1.5, withThird(0.7f)), frame(1.6, resting())},
             {"Trackpad: 3-finger tip-tap (right) → lock screen",
              "Trackpad: 3-finger tip-tap (right) → lock screen"}},
        },
        "tip-tap");
}

// Pressure counts only in frames after the physical press; a plain click waits for the release. A
// force click fires once, and nothing else fires for that touch: neither the plain click at the
// release, nor the later swipe, nor the long touch. pressing(250) gives each of two fingers 250,
// 500 in all, which the scenario treats as exactly the force-click pressure. An immediate click
// fires at the press, and the force click can still follow. A magicMouse never force-clicks, and a
// force click bound for another count leaves only the plain unbound click.
TEST(TouchRecognition, ForceClicks) {
    // The plain and the force binding run different actions, so the log shows which one fired.
    const Binding click{R"({"type":"click","device":"trackpad","fingers":2})"};
    const Binding force{R"({"type":"click","device":"trackpad","fingers":2,"force":true})", missionControl};
    expectScenarios({
        {"a light press clicks at the release",
         {click, force},
         {frame(0, pressing(100)), press(0.1), frame(0.15, pressing(200))},
         {}},
        {"a light press clicks at the release, released",
         {click, force},
         {frame(0, pressing(100)), press(0.1), frame(0.15, pressing(200)), release(0.2), lift(0.5)},
         {"Trackpad: 2-finger click → lock screen"}},
        {"a hard press force-clicks once and nothing else",
         {click,
          force,
          {R"({"type":"gesture","device":"trackpad","fingers":2,"direction":"right"})"},
          {R"({"type":"longTouch","device":"trackpad","fingers":2})"}},
         {frame(0, pressing(100)), press(0.1), frame(0.15, pressing(260)), frame(0.2, pressing(300)),
          release(0.25), frame(0.3, fingers(2, 0.8f, 0.5f)), frame(1, fingers(2, 0.8f, 0.5f)), lift(1.1)},
         {"Trackpad: 2-finger FORCE click → Mission Control"}},
        {"pressing exactly the force-click pressure",
         {click, force},
         {frame(0, pressing(100)), press(0.1), frame(0.15, pressing(250))},
         {"Trackpad: 2-finger FORCE click → Mission Control"}},
        {"pressing just under the force-click pressure",
         {click, force},
         {frame(0, pressing(100)), press(0.1), frame(0.15, pressing(justBelow(250.0f)))},
         {}},
        {"only frames after the click are weighed",
         {click, force},
         {frame(0, pressing(300)), frame(0.05, pressing(300)), press(0.1), release(0.15)},
         {"Trackpad: 2-finger click → lock screen"}},
        {"an immediate click fires at the press and still lets the force click fire",
         {{R"({"type":"click","device":"trackpad","fingers":2,"fireMode":"immediate"})"}, force},
         {frame(0, pressing(100)), press(0.1), frame(0.15, pressing(260)), release(0.2)},
         {"Trackpad: 2-finger click → lock screen", "Trackpad: 2-finger FORCE click → Mission Control"}},
        {"a Magic Mouse never force-clicks",
         {{R"({"type":"click","device":"magicMouse","fingers":2})"},
          {R"({"type":"click","device":"magicMouse","fingers":2,"force":true})", missionControl}},
         {frame(0, pressing(400), mouse), press(0.1, mouseSender), frame(0.15, pressing(400), mouse),
          release(0.2)},
         {"Magic Mouse: 2-finger click → lock screen"}},
        {"an unbound force click is silent",
         {{R"({"type":"click","device":"trackpad","fingers":3,"force":true})", missionControl}},
         {frame(0, pressing(400)), press(0.1), frame(0.15, pressing(400)), release(0.2)},
         {"Trackpad: 2-finger click (unbound)"}},
    });
}

} // namespace
} // namespace fw::testing

/*
 * Tests palm rejection in the touch recognizer through TouchRig. Each test plays frames of
 * contacts (path id, x, y and optional size) and a lift, then compares the touch judgements in the
 * log. An "up" line means a contact was counted; a "PALM" or "not counted" line means it was
 * rejected. The tests cover late arrival, the absolute size limit, size outliers against resting
 * fingers, span, the window in which outlier tests apply, and how stored PalmSettings become
 * PalmLimits, including turning them off.
 */
#include "TouchRig.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

// The log without the raw down lines; the raw up lines show which contacts were counted.
Lines judged(TouchRig& rig, const std::vector<Step>& steps) {
    // The raw up lines only appear with raw touch logging on; the false argument keeps the lines
    // that lack the down marker.
    EventLog::rawTouches = true;
    return containing(rig.logAfter(steps), " down size ", false);
}

// Contacts built without a size get the Contact default size.
Contact sized(std::int32_t path, float x, float y, float size) {
    return {path, x, y, size};
}

TEST(PalmRejection, ATrackpadContactLandingLateIsNotCounted) {
    const std::vector<Contact> two{{1, 0.45f, 0.5f}, {2, 0.55f, 0.5f}};
    const std::vector<Contact> three{{1, 0.45f, 0.5f}, {2, 0.55f, 0.5f}, {3, 0.65f, 0.5f}};
    const std::vector<Step> steps{frame(0, two), frame(0.3, three), frame(0.35, three), lift(0.4)};
    {
        TouchRig rig;
        // Contact #3 lands 0.3 s after the gesture began, past the default 0.25 s late-arrival
        // limit, so it gets no up line.
        EXPECT_EQ(judged(rig, steps),
                  (Lines{"Trackpad: touch #3 landed 0.30s into a gesture — not counted (palm?)",
                         "Trackpad: touch #1 up", "Trackpad: touch #2 up"}));
    }
    {
        TouchRig rig;
        std::vector<Step> onMouse = steps;
        for (auto& step : onMouse) {
            // The same steps on the mouse count all three contacts, so the late-arrival rule does
            // not reject #3 there.
            step.device = mouse;
        }
        EXPECT_EQ(judged(rig, onMouse), (Lines{"Magic Mouse: touch #1 up", "Magic Mouse: touch #2 up",
                                               "Magic Mouse: touch #3 up"}));
    }
}

TEST(PalmRejection, AContactLandingExactlyTheLateArrivalTimeAfterTheFirstIsLate) {
    struct Case {
        double landing;
        Lines lines;
    };
    const Case cases[] = {
        {0.25, {"Trackpad: touch #3 landed 0.25s into a gesture — not counted (palm?)"}},
        {justBelow(0.25), {"Trackpad: touch #3 up"}},
    };
    const std::vector<Contact> two{{1, 0.45f, 0.5f}, {2, 0.55f, 0.5f}};
    const std::vector<Contact> three{{1, 0.45f, 0.5f}, {2, 0.55f, 0.5f}, {3, 0.65f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landing);
        TouchRig rig;
        EXPECT_EQ(containing(judged(rig, {frame(0, two), frame(c.landing, three), lift(0.4)}), "#3"),
                  c.lines);
    }
}

TEST(PalmRejection, AContactLargerThanTheLimitIsAPalm) {
    struct Case {
        float size;
        Lines lines;
    };
    const Case cases[] = {
        {15.0f, {"Trackpad: touch #1 up"}},
        {15.1f, {"Trackpad: touch #1 is a PALM (size 15.1 > 15.0) — ignoring"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TouchRig rig;
        EXPECT_EQ(judged(rig, {frame(0, {sized(1, 0.5f, 0.5f, c.size)}),
                               frame(0.1, {sized(1, 0.5f, 0.5f, c.size)}), lift(0.2)}),
                  c.lines);
    }
}

TEST(PalmRejection, ACountedFingerThatGrowsBecomesAPalm) {
    TouchRig rig;
    rig.bind(R"({"type":"gesture","device":"trackpad","fingers":1,"direction":"up"})");
    // Contact #2 was counted at first and is rejected once it grows to 16, leaving one counted
    // finger.
    EXPECT_EQ(judged(rig, {frame(0, fingers(2, 0.5f, 0.5f)),
                           frame(0.2, {{1, 0.45f, 0.5f}, sized(2, 0.55f, 0.5f, 16)}), lift(0.4)}),
              (Lines{"Trackpad: touch #2 is a PALM (size 16.0 > 15.0) — ignoring", "Trackpad: touch #1 up"}));
    // The count dropped to one finger, a count a swipe is bound for.
    rig.play({frame(1, fingers(2, 0.5f, 0.5f)), frame(1.2, {{1, 0.45f, 0.5f}, sized(2, 0.55f, 0.5f, 16)})});
    // The replay has no lift, so the recognizer is still tracking the gesture after dropping the
    // palm.
    EXPECT_TRUE(rig.recognizer.touchStateActive(DeviceKind::trackpad));
}

TEST(PalmRejection, AContactFarLargerThanTheRestingFingersIsAPalm) {
    struct Case {
        float resting;
        float newcomer;
        bool palm;
    };
    // The newcomer must be at least half the size limit (7.5) and 1.8 times the largest resting finger.
    const Case cases[] = {
        {4, 8, true},
        {4.5f, 8, false},
        {2, 7, false},
        {5, 9, true}, // exactly 1.8 times
        {justAbove(5.0f), 9, false},
        {4, 7.5f, true}, // exactly half the limit
        {4, justBelow(7.5f), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.resting << " and " << c.newcomer);
        TouchRig rig;
        const std::vector<Contact> resting{sized(1, 0.4f, 0.5f, c.resting), sized(2, 0.5f, 0.5f, c.resting),
                                           sized(3, 0.6f, 0.5f, c.resting)};
        std::vector<Contact> joined = resting;
        joined.push_back(sized(4, 0.7f, 0.5f, c.newcomer));
        const Lines lines =
            judged(rig, {frame(0, resting), frame(0.2, joined), frame(0.25, joined), lift(0.3)});
        EXPECT_EQ(containing(lines, "#4"),
                  c.palm ? Lines{fmt::format("Trackpad: touch #4 is a PALM (size {:.1f} ≥ 1.8× next-largest "
                                             "{:.1f}) — ignoring",
                                             c.newcomer, c.resting)}
                         : Lines{"Trackpad: touch #4 up"});
    }
}

// A contact above the size limit is left to the size rule; one exactly at it is still tested against the
// resting fingers.
TEST(PalmRejection, TheOutlierTestTakesContactsUpToTheSizeLimit) {
    struct Case {
        float newcomer;
        const char* line;
    };
    // At exactly 15.0 the size rule does not reject, so the outlier rule reports it with ≥. At
    // 15.1 the size rule rejects it first with >.
    const Case cases[] = {
        {15.0f, "Trackpad: touch #4 is a PALM (size 15.0 ≥ 1.8× next-largest 4.0) — ignoring"},
        {15.1f, "Trackpad: touch #4 is a PALM (size 15.1 > 15.0) — ignoring"},
    };
    const std::vector<Contact> resting{sized(1, 0.4f, 0.5f, 4), sized(2, 0.5f, 0.5f, 4),
                                       sized(3, 0.6f, 0.5f, 4)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newcomer);
        TouchRig rig;
        std::vector<Contact> joined = resting;
        joined.push_back(sized(4, 0.7f, 0.5f, c.newcomer));
        EXPECT_EQ(containing(judged(rig, {frame(0, resting), frame(0.2, joined), lift(0.3)}), "#4"),
                  Lines{c.line});
    }
}

TEST(PalmRejection, AContactFarFromTheRestingFingersIsAPalm) {
    struct Case {
        std::vector<Contact> resting;
        Lines lines;
    };
    // The newcomer lands 0.9 away from both resting fingers.
    const Case cases[] = {
        {{{1, 0.1f, 0.4f}, {2, 0.1f, 0.6f}},
         {"Trackpad: touch #3 is a PALM (span 0.90 > 0.75 without it 0.20) — ignoring"}},
        // Without it the fingers already span more than the limit.
        {{{1, 0.1f, 0.1f}, {2, 0.1f, 0.9f}}, {"Trackpad: touch #3 up"}},
    };
    for (const auto& c : cases) {
        TouchRig rig;
        std::vector<Contact> joined = c.resting;
        joined.push_back({3, 0.9944f, 0.5f});
        EXPECT_EQ(containing(judged(rig, {frame(0, c.resting), frame(0.2, joined), lift(0.3)}), "#3"),
                  c.lines);
    }
}

// On one line the spans are differences of positions, exact at the limit of 0.75.
TEST(PalmRejection, TheSpanRuleAtItsLimit) {
    struct Case {
        const char* label;
        float restingRight;
        float newcomer;
        bool palm;
    };
    const Case cases[] = {
        {"spanning exactly the limit with it", 0.25f, 0.875f, false},
        {"spanning just more with it", 0.25f, justAbove(0.875f), true},
        {"spanning exactly the limit without it", 0.875f, 0.9375f, true},
        {"spanning just more without it", justAbove(0.875f), 0.9375f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TouchRig rig;
        const std::vector<Contact> resting{{1, 0.125f, 0.5f}, {2, c.restingRight, 0.5f}};
        std::vector<Contact> joined = resting;
        joined.push_back({3, c.newcomer, 0.5f});
        const Lines lines = judged(rig, {frame(0, resting), frame(0.2, joined), lift(0.3)});
        EXPECT_EQ(containing(lines, "#3 is a PALM (span ").size(), c.palm ? 1u : 0u)
            << ::testing::PrintToString(lines);
    }
}

TEST(PalmRejection, OnlyContactsLandingBesideSettledFingersAreOutlierTested) {
    const std::vector<Contact> resting{sized(1, 0.4f, 0.5f, 4), sized(2, 0.5f, 0.5f, 4),
                                       sized(3, 0.6f, 0.5f, 4)};
    std::vector<Contact> joined = resting;
    joined.push_back(sized(4, 0.7f, 0.5f, 14));
    // Landing with the first fingers, or before any of them has rested a tenth of a second: once older than a
    // tenth itself, it is never tested again.
    struct Case {
        const char* label;
        std::vector<Step> steps;
        bool palm;
    };
    // A contact landing at 0.0625 is exactly 0.1 s old here.
    const double tenthAfterLanding = 0.0625 + 0.1; // exactly a tenth after 0.0625
    const Case cases[] = {
        {"with the first fingers", {frame(0, joined), frame(0.25, joined), lift(0.3)}, false},
        {"early", {frame(0, resting), frame(0.0625, joined), frame(0.25, joined), lift(0.3)}, false},
        {"as the first fingers have rested exactly a tenth",
         {frame(0, resting), frame(0.1, joined), lift(0.3)},
         true},
        {"just before",
         {frame(0, resting), frame(justBelow(0.1), joined), frame(0.25, joined), lift(0.3)},
         false},
        {"seen again exactly a tenth after landing",
         {frame(0, resting), frame(0.0625, joined), frame(tenthAfterLanding, joined), lift(0.3)},
         false},
        {"seen again just before",
         {frame(0, resting), frame(0.0625, joined), frame(justBelow(tenthAfterLanding), joined), lift(0.3)},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TouchRig rig;
        EXPECT_EQ(containing(judged(rig, c.steps), "#4"),
                  c.palm
                      ? Lines{"Trackpad: touch #4 is a PALM (size 14.0 ≥ 1.8× next-largest 4.0) — ignoring"}
                      : Lines{"Trackpad: touch #4 up"});
    }
}

TEST(PalmRejection, SettingsTurnTheTestsOff) {
    // Contact #3 is the distant newcomer from the span test. Contact #4 is far over any size
    // limit.
    const std::vector<Step> steps{
        frame(0, {{1, 0.1f, 0.4f}, {2, 0.1f, 0.6f}}),
        frame(0.5, {{1, 0.1f, 0.4f}, {2, 0.1f, 0.6f}, {3, 0.9944f, 0.5f}}),
        frame(0.6, {{1, 0.1f, 0.4f}, {2, 0.1f, 0.6f}, {3, 0.9944f, 0.5f}, sized(4, 0.5f, 0.5f, 100)}),
        lift(0.7),
    };
    {
        TouchRig rig;
        // With palm rejection disabled, even the lowered size limit of 5 rejects nothing.
        rig.palm.enabled = false;
        rig.palm.maxTouchSize = 5;
        rig.install();
        EXPECT_EQ(judged(rig, steps), (Lines{"Trackpad: touch #1 up", "Trackpad: touch #2 up",
                                             "Trackpad: touch #3 up", "Trackpad: touch #4 up"}));
    }
    {
        // Without the span test the distant contact counts; size and lateness still apply.
        TouchRig rig;
        rig.palm.maxSpan = 0;
        // Contact #3 lands at 0.5 s, under 0.55 s, and counts now that a span of 0 turns the span
        // rule off. Contact #4 lands at 0.6 s, past that limit, yet its line comes from the size
        // rule.
        rig.palm.lateArrivalMs = 550;
        rig.install();
        EXPECT_EQ(judged(rig, steps),
                  (Lines{"Trackpad: touch #4 is a PALM (size 100.0 > 15.0) — ignoring",
                         "Trackpad: touch #1 up", "Trackpad: touch #2 up", "Trackpad: touch #3 up"}));
    }
}

TEST(PalmLimits, StoredSettingsBecomeTheWorkingLimits) {
    EXPECT_EQ(PalmLimits::from({}), (PalmLimits{15.0f, 0.25, 0.75f, 1.8f}));
    PalmSettings settings;
    settings.maxTouchSize = 12;
    settings.lateArrivalMs = 400;
    settings.sizeOutlierRatio = 2.5;
    // 400 ms becomes 0.4 s. The span limit keeps its 0.75 default because no setting changed it.
    EXPECT_EQ(PalmLimits::from(settings), (PalmLimits{12.0f, 0.4, 0.75f, 2.5f}));
    settings.enabled = false;
    // When disabled, each limit takes a value that rejects nothing: the largest float for size,
    // infinite lateness, and zero for span and ratio.
    const PalmLimits off = PalmLimits::from(settings);
    EXPECT_EQ(off.maxTouchSize, std::numeric_limits<float>::max());
    EXPECT_EQ(off.lateArrival, std::numeric_limits<double>::infinity());
    EXPECT_EQ(off.maxSpan, 0.0f);
    EXPECT_EQ(off.sizeOutlierRatio, 0.0f);
}

} // namespace
} // namespace fw::testing

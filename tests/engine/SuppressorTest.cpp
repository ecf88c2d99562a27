/*
 * Tests the Suppressor, which decides for each scroll, dock swipe and gesture event whether to
 * drop it (true) or let it pass. It asks a TouchActivity whether touches on each device kind are
 * active, lingering or want sideways swipes. A decision made when a sequence begins is latched and
 * holds until the sequence ends or latchTimeout passes. handle takes raw events, routes them to
 * these checks and passes physical left clicks to the activity. Each fixture helper advances the
 * clock 0.01 s first, so no two events share a time.
 */
#include "engine/Suppressor.h"

#include "base/ManualClock.h"
#include "engine/EventConstants.h"
#include "platform/PostedEvent.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace fw {
namespace {

// The recogniser's answers, as the test sets them.
struct StubActivity : TouchActivity {
    // std::map's operator[] yields false for a kind the test never set, so every device starts
    // inactive.
    bool active(DeviceKind kind) override { return activeKinds[kind]; }
    // Suppression covers both active touches and the lingering grace after a lift.
    bool suppressing(DeviceKind kind) override { return activeKinds[kind] || graceKinds[kind]; }
    bool horizontal(DeviceKind kind) override { return horizontalKinds[kind]; }
    void click(std::uint64_t senderID) override { clicks.push_back(senderID); }
    // A release is recorded as 0, so presses and releases show up in order in one list.
    void clickRelease() override { clicks.push_back(0); }

    std::map<DeviceKind, bool> activeKinds, graceKinds, horizontalKinds;
    std::vector<std::uint64_t> clicks;
};

constexpr std::int64_t changed = 2; // any phase between began and ended
// The momentum value that ends a scroll's momentum.
constexpr std::int64_t momentumEnd = 3;
constexpr std::int64_t vertical = 0;
constexpr std::int64_t horizontal = 1;

class SuppressorTest : public ::testing::Test {
protected:
    void step() { clock.advance(0.01); }
    bool scroll(std::int64_t phase, std::int64_t momentum = 0) {
        step();
        return suppressor.scroll(phase, momentum);
    }
    bool dock(std::int64_t phase, std::int64_t motion) {
        step();
        return suppressor.dock(hidEventTypeDockSwipe, phase, motion);
    }
    bool gesture(std::int64_t phase, std::int64_t hidType = 8) {
        step();
        return suppressor.gesture(hidType, phase);
    }

    // The clock starts at 100, well clear of zero, so latch ages are always measured from real
    // event times.
    ManualClock clock{100};
    StubActivity touch;
    Suppressor suppressor{clock, touch};
};

TEST_F(SuppressorTest, NothingActiveLetsEveryEventThrough) {
    for (const auto phase : {phaseBegan, changed, phaseEnded, std::int64_t{0}}) {
        EXPECT_FALSE(scroll(phase));
        EXPECT_FALSE(dock(phase, vertical));
        EXPECT_FALSE(gesture(phase));
    }
    EXPECT_FALSE(scroll(0, 1));
    EXPECT_FALSE(suppressor.dock(6, phaseBegan, vertical)); // not a dock swipe
}

// The scroll that begins on active fingers stays dropped through its end and its momentum up to
// the momentum end. The next momentum event belongs to another scroll and passes.
TEST_F(SuppressorTest, AScrollBegunOnBoundFingersIsDroppedWithItsMomentum) {
    touch.activeKinds[DeviceKind::trackpad] = true;
    EXPECT_TRUE(scroll(phaseBegan));
    touch.activeKinds[DeviceKind::trackpad] = false; // the fingers lift: the sequence stays dropped
    EXPECT_TRUE(scroll(changed));
    EXPECT_TRUE(scroll(phaseEnded));
    EXPECT_TRUE(scroll(0, 1));
    EXPECT_TRUE(scroll(0, 2));
    EXPECT_TRUE(scroll(0, momentumEnd));
    EXPECT_FALSE(scroll(0, 1)); // momentum of someone else's scroll

    EXPECT_FALSE(scroll(phaseBegan));
    EXPECT_FALSE(scroll(changed));
    EXPECT_FALSE(scroll(phaseEnded));
}

// The cancelled scroll never gets its momentum end, so a later scroll that begins unsuppressed
// clears the waiting momentum latch instead.
TEST_F(SuppressorTest, AScrollBegunUnsuppressedDisarmsMomentumSuppression) {
    touch.activeKinds[DeviceKind::trackpad] = true;
    EXPECT_TRUE(scroll(phaseBegan));
    EXPECT_TRUE(scroll(phaseCancelled));
    touch.activeKinds[DeviceKind::trackpad] = false;
    EXPECT_FALSE(scroll(phaseBegan)); // the momentum end never came
    EXPECT_FALSE(scroll(phaseEnded));
    EXPECT_FALSE(scroll(0, 1));
}

// On the magic mouse, plain wheel events with phase 0 are dropped while it is active and stay
// latched after it stops. The ended phase releases the latch.
TEST_F(SuppressorTest, AMagicMouseDropsPlainWheelAndMomentumEventsWhileActive) {
    touch.activeKinds[DeviceKind::magicMouse] = true;
    EXPECT_TRUE(scroll(0));
    EXPECT_TRUE(scroll(0, 1));
    touch.activeKinds[DeviceKind::magicMouse] = false;
    EXPECT_TRUE(scroll(0)); // latched by the event before
    EXPECT_TRUE(scroll(phaseEnded));
    EXPECT_FALSE(scroll(0));
}

// At 806 the gap since the last event is latchTimeout + 0.011, counting the helper's own step, so
// all three latches have expired.
TEST_F(SuppressorTest, ALatchOlderThanTheTimeoutNoLongerApplies) {
    touch.activeKinds[DeviceKind::trackpad] = true;
    EXPECT_TRUE(scroll(phaseBegan));
    EXPECT_TRUE(dock(phaseBegan, vertical));
    EXPECT_TRUE(gesture(phaseBegan));
    touch.activeKinds[DeviceKind::trackpad] = false;

    clock.advance(0.9); // within the timeout: still the same sequence
    EXPECT_TRUE(scroll(changed));
    EXPECT_TRUE(dock(changed, vertical));
    EXPECT_TRUE(gesture(changed));

    clock.advance(Suppressor::latchTimeout + 0.001);
    EXPECT_FALSE(scroll(changed));
    EXPECT_FALSE(dock(changed, vertical));
    EXPECT_FALSE(gesture(changed));
}

// The decision is taken at the swipe's beginning, so fingers that become active midway do not drop
// the rest of that swipe.
TEST_F(SuppressorTest, ADockSwipeBegunUnboundRunsToItsEnd) {
    EXPECT_FALSE(dock(phaseBegan, vertical));
    touch.activeKinds[DeviceKind::trackpad] = true;
    EXPECT_FALSE(dock(changed, vertical));
    EXPECT_FALSE(dock(phaseEnded, vertical));
    EXPECT_TRUE(dock(phaseBegan, vertical)); // the next one begins on bound fingers
}

// Active fingers alone do not drop a horizontal dock swipe. It must also be wanted sideways, and
// then its end releases the latch.
TEST_F(SuppressorTest, AHorizontalDockSwipeIsDroppedOnlyWhenSidewaysSwipesAreWanted) {
    touch.activeKinds[DeviceKind::trackpad] = true;
    EXPECT_FALSE(dock(phaseBegan, horizontal));
    EXPECT_FALSE(dock(phaseEnded, horizontal));

    touch.horizontalKinds[DeviceKind::trackpad] = true;
    EXPECT_TRUE(dock(phaseBegan, horizontal));
    EXPECT_TRUE(dock(changed, horizontal));
    EXPECT_TRUE(dock(phaseEnded, horizontal));
    touch.activeKinds[DeviceKind::trackpad] = false;
    EXPECT_FALSE(dock(changed, horizontal)); // the end released the latch
}

// No latch was set at the beginning, yet the magic mouse's grace drops the middle and end of the
// swipe while it lasts.
TEST_F(SuppressorTest, AMagicMouseInItsGraceKeepsDroppingADockSwipeMidway) {
    EXPECT_FALSE(dock(phaseBegan, vertical));
    touch.graceKinds[DeviceKind::magicMouse] = true;
    EXPECT_TRUE(dock(changed, vertical));
    EXPECT_TRUE(dock(phaseEnded, vertical));
    touch.graceKinds[DeviceKind::magicMouse] = false;
    EXPECT_FALSE(dock(changed, vertical));
}

// Gestures with a phase latch like scrolls. Those with phase 0 pass unless the gesture latch or
// the dock swipe latch is held, and they never change either latch.
TEST_F(SuppressorTest, PhasedGesturesLatchAndUnphasedOnesFollowTheLatches) {
    EXPECT_FALSE(gesture(phaseBegan));
    EXPECT_FALSE(gesture(0));

    touch.activeKinds[DeviceKind::trackpad] = true;
    EXPECT_TRUE(gesture(phaseBegan));
    touch.activeKinds[DeviceKind::trackpad] = false;
    EXPECT_TRUE(gesture(changed));
    EXPECT_TRUE(gesture(changed, 0)); // unphased: follows the gesture latch without changing it
    EXPECT_TRUE(gesture(phaseEnded));
    EXPECT_FALSE(gesture(changed, 0));

    touch.activeKinds[DeviceKind::trackpad] = true;
    EXPECT_TRUE(dock(phaseBegan, vertical));
    touch.activeKinds[DeviceKind::trackpad] = false;
    EXPECT_TRUE(gesture(0)); // the dock swipe's companion events go with it
    EXPECT_TRUE(dock(phaseEnded, vertical));
    EXPECT_FALSE(gesture(0));
}

// With no mouse engine in force, every button passes; the recogniser sees the left button's physical
// presses and releases, never the program's own.
TEST_F(SuppressorTest, LeftButtonsReachTheRecogniserUnlessTheProgramPostedThem) {
    InputEvent press;
    press.type = InputEventType::leftMouseDown;
    press.senderID = 42;
    InputEvent release;
    release.type = InputEventType::leftMouseUp;
    InputEvent right;
    right.type = InputEventType::rightMouseDown;
    EXPECT_FALSE(suppressor.handle(press));
    EXPECT_FALSE(suppressor.handle(release));
    EXPECT_FALSE(suppressor.handle(right));
    press.sourceUserData = kSyntheticKeyMarker; // a click the mouse engine put back
    release.sourceUserData = kSyntheticKeyMarker;
    EXPECT_FALSE(suppressor.handle(press));
    EXPECT_FALSE(suppressor.handle(release));
    // Only the physical left press from sender 42 and its release reached the recogniser. The
    // right button and the marked clicks did not.
    EXPECT_EQ(touch.clicks, (std::vector<std::uint64_t>{42, 0}));
}

// A dock swipe carrying the mimic marker passes even on active fingers and sets no latch, so the
// next unmarked event passes too. A scroll whose swipeMotion is 1 is treated as momentum, and it
// is dropped while the magic mouse is active.
TEST_F(SuppressorTest, OurOwnReproducedSwipesPassWithoutTouchingTheLatch) {
    InputEvent dockEvent;
    dockEvent.type = InputEventType::dockControl;
    dockEvent.systemEventType = cgsEventDockControl;
    dockEvent.gestureHIDType = hidEventTypeDockSwipe;
    dockEvent.gesturePhase = phaseBegan;
    dockEvent.sourceUserData = kMimicEventMarker;
    touch.activeKinds[DeviceKind::trackpad] = true;
    EXPECT_FALSE(suppressor.handle(dockEvent));
    touch.activeKinds[DeviceKind::trackpad] = false;
    dockEvent.gesturePhase = changed;
    dockEvent.sourceUserData = 0;
    EXPECT_FALSE(suppressor.handle(dockEvent)); // no latch was set by our own event

    InputEvent scrollEvent;
    scrollEvent.type = InputEventType::scrollWheel;
    scrollEvent.swipeMotion = 1; // a scroll's momentum phase
    touch.activeKinds[DeviceKind::magicMouse] = true;
    EXPECT_TRUE(suppressor.handle(scrollEvent));
}

} // namespace
} // namespace fw

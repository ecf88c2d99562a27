/*
 * Tests MimicSession, which turns finger positions into a posted imitation of a dock swipe. Each
 * update moves progress along one axis, scaled by a gain, and posts a dock-swipe event followed by
 * a companion gesture event, in began, changed and ended phases; finish posts the ended pair. The
 * fixture builds sessions over a SwipeMimic that posts through the FakeDesktop's event poster.
 * docks() then picks the dock-swipe events out of everything posted.
 */
#include "actions/MimicSession.h"

#include "platform/fake/FakeDesktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using Motion = DockSwipeEvent::Motion;

class MimicSessionTest : public ::testing::Test {
protected:
    // The trailing 0 acts as the start time: the first update at 0.1 s yields a rate per 0.1 s
    // from it.
    MimicSession session(MimicAxis axis, std::optional<double> gain = std::nullopt,
                         Gesture swipe = Gesture::left) {
        return MimicSession(mimic, MimicSwipeAction{axis, gain}, swipe, origin, 0);
    }

    std::vector<DockSwipeEvent> docks() {
        std::vector<DockSwipeEvent> found;
        for (const auto& event : desktop.eventPoster().posted()) {
            if (const auto* dock = std::get_if<DockSwipeEvent>(&event.kind)) {
                found.push_back(*dock);
            }
        }
        return found;
    }

    FakeDesktop desktop;
    SwipeMimic mimic{desktop.eventPoster()};
    NormalizedPoint origin{0.4f, 0.5f};
};

// With no gain the factor is 3, against the fingers: x from 0.4 to 0.5 gives −0.1 × 3 = −0.3.
// Vertically, y from 0.5 to 0.6 counts as up, and a gain of −2 gives −0.1 × −2 = 0.2.
TEST_F(MimicSessionTest, ProgressFollowsTheFingersAgainstTheirDirectionTimesTheGain) {
    auto horizontal = session(MimicAxis::horizontal);
    horizontal.update({0.5f, 0.9f}, 0.1); // 0.1 to the right; the other axis does not count
    EXPECT_NEAR(horizontal.progress(), -0.3, 1e-6);

    auto vertical = session(MimicAxis::vertical, -2.0, Gesture::up);
    vertical.update({0.1f, 0.6f}, 0.1); // 0.1 up, reversed by the negative gain
    EXPECT_NEAR(vertical.progress(), 0.2, 1e-6);
}

TEST_F(MimicSessionTest, VelocityIsSmoothedAndSkipsUpdatesTooCloseTogether) {
    auto s = session(MimicAxis::horizontal);
    s.update({0.5f, 0.5f}, 0.1);
    EXPECT_NEAR(s.velocity(), -0.9, 1e-5); // 0.3 of −0.3 per 0.1 s
    s.update({0.6f, 0.5f}, 0.1005);
    EXPECT_NEAR(s.velocity(), -0.9, 1e-5);
    EXPECT_NEAR(s.progress(), -0.6, 1e-5);
    // The close update still moved the time: the next step counts from it.
    s.update({0.7f, 0.5f}, 0.2005);
    EXPECT_NEAR(s.velocity(), -0.9 * 0.7 + (-0.3 / 0.1) * 0.3, 1e-5);
}

// Three steps give six events: dock swipe first and gesture second in each pair, each carrying the
// marker and posted at session level. The changed event's velocity is zero here, while the ended
// one carries the session's progress and its velocity on both axes.
TEST_F(MimicSessionTest, PostsBeganThenChangedThenEndedEachWithItsCompanionAndTheMarker) {
    auto s = session(MimicAxis::horizontal);
    s.update({0.5f, 0.5f}, 0.1);
    s.update({0.6f, 0.5f}, 0.2);
    s.finish();

    const auto events = desktop.eventPoster().posted();
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].sourceUserData, kMimicEventMarker);
        EXPECT_EQ(events[i].location, PostedEvent::Location::session);
        EXPECT_EQ(std::holds_alternative<GestureEvent>(events[i].kind), i % 2 == 1);
    }
    const auto posted = docks();
    EXPECT_EQ(posted[0].phase, 1);
    EXPECT_EQ(posted[1].phase, 2);
    EXPECT_EQ(posted[2].phase, 4);
    EXPECT_EQ(posted[1].velocityX, 0);
    EXPECT_NEAR(posted[2].progress, s.progress(), 1e-12);
    EXPECT_EQ(posted[2].velocityX, s.velocity());
    EXPECT_EQ(posted[2].velocityY, s.velocity());
}

// When the began dock swipe can't be made, its gesture companion is dropped too. The next update
// then posts a changed phase (2), not a late began.
TEST_F(MimicSessionTest, AStepWhoseDockSwipeCannotBeMadePostsNothingAndTheSwipeGoesOn) {
    auto s = session(MimicAxis::horizontal);
    desktop.fail("post dock horizontal phase=1");
    s.update({0.5f, 0.5f}, 0.1);
    EXPECT_TRUE(desktop.eventPoster().posted().empty()); // no gesture event on its own
    s.update({0.6f, 0.5f}, 0.2);
    s.finish();
    const auto events = desktop.eventPoster().posted();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(docks()[0].phase, 2);
    EXPECT_EQ(docks()[1].phase, 4);
    EXPECT_TRUE(std::holds_alternative<GestureEvent>(events[1].kind));
    EXPECT_TRUE(std::holds_alternative<GestureEvent>(events[3].kind));
}

// With no update, finish has nothing to end.
TEST_F(MimicSessionTest, ASessionThatNeverBeganEndsWithoutAnEvent) {
    auto s = session(MimicAxis::vertical);
    s.finish();
    EXPECT_TRUE(desktop.eventPoster().posted().empty());
}

// Vertical uses the downward motion only for a downward swipe; any other swipe, sideways included,
// gets the upward one. Horizontal ignores the swipe's direction.
TEST_F(MimicSessionTest, TheVerticalAxisCopiesTheDownwardSwipeOnlyForADownwardSwipe) {
    struct Case {
        MimicAxis axis;
        Gesture swipe;
        Motion key;
    };
    const Case cases[] = {
        {MimicAxis::vertical, Gesture::down, Motion::verticalDown},
        {MimicAxis::vertical, Gesture::up, Motion::verticalUp},
        {MimicAxis::vertical, Gesture::left, Motion::verticalUp},
        {MimicAxis::vertical, Gesture::right, Motion::verticalUp},
        {MimicAxis::horizontal, Gesture::down, Motion::horizontal},
        {MimicAxis::horizontal, Gesture::left, Motion::horizontal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.swipe));
        auto s = session(c.axis, std::nullopt, c.swipe);
        s.update(origin, 0.1);
        EXPECT_EQ(docks().back().motion, c.key);
    }
}

} // namespace
} // namespace fw

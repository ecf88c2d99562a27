#include "platform/linux/evdev/EvdevFrameDecoder.h"

#include "support/TouchRecording.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::TouchRecording;
using Frames = std::vector<std::vector<MTTouch>>;

// A 100 × 80 mm pad with five slots, sizes in surface units and pressure.
constexpr const char* pad = R"(
key BTN_LEFT BTN_TOOL_FINGER BTN_TOOL_DOUBLETAP BTN_TOOL_TRIPLETAP BTN_TOUCH
abs ABS_MT_SLOT 0 4 0
abs ABS_MT_TOUCH_MAJOR 0 255 0
abs ABS_MT_TOUCH_MINOR 0 255 0
abs ABS_MT_POSITION_X 0 1000 10
abs ABS_MT_POSITION_Y 0 800 10
abs ABS_MT_TRACKING_ID 0 65535 0
abs ABS_MT_PRESSURE 0 255 0
)";

Frames decode(const TouchRecording& recording) {
    EvdevFrameDecoder decoder(recording.surface());
    Frames frames;
    for (const input_event& event : recording.events) {
        if (decoder.feed(event)) {
            frames.emplace_back(decoder.frame().begin(), decoder.frame().end());
        }
    }
    return frames;
}

Frames decode(const std::string& frames) {
    return decode(TouchRecording::parse(pad + frames));
}

Frames decodeFixture(const std::string& name) {
    return decode(TouchRecording::load(std::string(FW_FIXTURES_DIR) + "/evdev/" + name));
}

std::vector<std::int32_t> paths(const std::vector<MTTouch>& frame) {
    std::vector<std::int32_t> found;
    for (const MTTouch& touch : frame) {
        found.push_back(touch.pathIndex);
    }
    return found;
}

MTPoint centroid(const std::vector<MTTouch>& frame) {
    MTPoint sum;
    for (const MTTouch& touch : frame) {
        sum.x += touch.normalized.position.x / static_cast<float>(frame.size());
        sum.y += touch.normalized.position.y / static_cast<float>(frame.size());
    }
    return sum;
}

TEST(EvdevFrameDecoderTest, AContactBecomesARecordOnTheNormalisedSurface) {
    const Frames frames = decode(R"(
at 1.5 ABS_MT_SLOT 0 ABS_MT_TRACKING_ID 40 ABS_MT_POSITION_X 0 ABS_MT_POSITION_Y 0 ABS_MT_TOUCH_MAJOR 85 ABS_MT_TOUCH_MINOR 60 ABS_MT_PRESSURE 42 BTN_TOOL_FINGER 1
at 1.75 ABS_MT_POSITION_X 1000 ABS_MT_POSITION_Y 800
at 2 ABS_MT_POSITION_X 250 ABS_MT_POSITION_Y 200
at 2.25 ABS_MT_POSITION_X 1200 ABS_MT_POSITION_Y -5
)");
    ASSERT_EQ(frames.size(), 4u);
    const MTTouch& first = frames[0][0];
    EXPECT_EQ(first.state, 3); // making touch, then touching
    EXPECT_EQ(frames[1][0].state, 4);
    EXPECT_EQ(first.timestamp, 1.5);
    EXPECT_EQ(first.frame, 0);
    EXPECT_EQ(frames[3][0].frame, 3);
    EXPECT_FLOAT_EQ(first.majorAxis, 8.5f); // millimetres, by the surface's 10 units per mm
    EXPECT_FLOAT_EQ(first.minorAxis, 6.0f);
    EXPECT_FLOAT_EQ(first.pressure, 42.0f);
    // The device's y grows downwards, the record's towards the top edge.
    EXPECT_EQ(first.normalized.position, (MTPoint{0, 1}));
    EXPECT_EQ(frames[1][0].normalized.position, (MTPoint{1, 0}));
    EXPECT_EQ(frames[2][0].normalized.position, (MTPoint{0.25f, 0.75f}));
    EXPECT_EQ(frames[3][0].normalized.position, (MTPoint{1, 1})); // clamped to the surface
    EXPECT_EQ(paths(frames[3]), paths(frames[0]));
}

TEST(EvdevFrameDecoderTest, SizesAreZeroWhereTheDeviceGivesNoResolution) {
    const auto recording = TouchRecording::parse(R"(
abs ABS_MT_SLOT 0 1 0
abs ABS_MT_TOUCH_MAJOR 0 255 4
abs ABS_MT_POSITION_X 0 1000 0
abs ABS_MT_POSITION_Y 0 800 0
abs ABS_MT_TRACKING_ID 0 65535 0
at 0 ABS_MT_TRACKING_ID 1 ABS_MT_TOUCH_MAJOR 30
)");
    EXPECT_FLOAT_EQ(decode(recording)[0][0].majorAxis, 7.5f); // the axis's own resolution
    const Frames noResolution = decode(TouchRecording::parse(R"(
abs ABS_MT_SLOT 0 1 0
abs ABS_MT_POSITION_X 0 1000 0
abs ABS_MT_POSITION_Y 0 800 0
abs ABS_MT_TRACKING_ID 0 65535 0
abs ABS_MT_TOUCH_MAJOR 0 255 0
at 0 ABS_MT_TRACKING_ID 1 ABS_MT_TOUCH_MAJOR 30
)"));
    EXPECT_EQ(noResolution[0][0].majorAxis, 0.0f);
}

TEST(EvdevFrameDecoderTest, LiftsArriveAsFramesWithoutTheLiftedContactsAndOneEmptyFrame) {
    const Frames frames = decodeFixture("lift.touches");
    // Three down, held, the middle one up, the other two up; the report after that delivers nothing.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].size(), 3u);
    EXPECT_EQ(paths(frames[1]), paths(frames[0]));
    EXPECT_EQ(paths(frames[2]), (std::vector{paths(frames[0])[0], paths(frames[0])[2]}));
    EXPECT_TRUE(frames[3].empty());
}

TEST(EvdevFrameDecoderTest, ANewTrackingIdInASlotIsANewContact) {
    const Frames frames = decode(R"(
at 0 ABS_MT_SLOT 0 ABS_MT_TRACKING_ID 5 ABS_MT_POSITION_X 100
at 0.01 ABS_MT_TRACKING_ID 6 ABS_MT_POSITION_X 900
at 0.02 ABS_MT_TRACKING_ID -1
at 0.03 ABS_MT_TRACKING_ID 5
)");
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_NE(frames[1][0].pathIndex, frames[0][0].pathIndex);
    EXPECT_EQ(frames[1][0].state, 3);
    EXPECT_TRUE(frames[2].empty());
    // The device may reuse an id after a lift: the contact is new all the same.
    EXPECT_NE(frames[3][0].pathIndex, frames[0][0].pathIndex);
    EXPECT_EQ(frames[3][0].state, 3);
}

TEST(EvdevFrameDecoderTest, EventsAfterADropAreIgnoredUntilTheNextReport) {
    const Frames frames = decode(R"(
at 0 ABS_MT_SLOT 0 ABS_MT_TRACKING_ID 5 ABS_MT_POSITION_X 100
at 0.01 SYN_DROPPED 0 ABS_MT_POSITION_X 900
at 0.02 ABS_MT_POSITION_X 200
)");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FLOAT_EQ(frames[1][0].normalized.position.x, 0.2f);
}

TEST(EvdevFrameDecoderTest, ASlotTheDeviceDidNotAnnounceIsIgnored) {
    const Frames frames = decode(R"(
at 0 ABS_MT_SLOT 9 ABS_MT_TRACKING_ID 5 ABS_MT_POSITION_X 100
at 0.01 ABS_MT_SLOT 1 ABS_MT_TRACKING_ID 6
)");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 1u);
}

// Semi-multitouch pads: the tool buttons count the fingers, the slots give fewer positions.
TEST(EvdevFrameDecoderTest, FingersTheToolButtonsCountBeyondThePositionsJoinAtTheCentroid) {
    const Frames frames = decodeFixture("semi-mt-three-finger-swipe-up.touches");
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[0].size(), 1u);
    std::vector<std::size_t> counts;
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(frames[i].size(), 3u);
        const MTTouch& added = frames[i][2];
        EXPECT_EQ(added.normalized.position, centroid({frames[i][0], frames[i][1]}));
        EXPECT_EQ(added.state, i == 1 ? 3 : 4);
        EXPECT_EQ(added.pathIndex, frames[1][2].pathIndex);
        EXPECT_EQ(added.majorAxis, 0.0f);
    }
    EXPECT_GT(centroid(frames[5]).y, centroid(frames[1]).y + 0.3f);
    EXPECT_TRUE(frames.back().empty());
}

TEST(EvdevFrameDecoderTest, AddedFingersComeAndGoWithTheToolCount) {
    const Frames frames = decode(R"(
at 0 ABS_MT_SLOT 0 ABS_MT_TRACKING_ID 5 ABS_MT_POSITION_X 100 BTN_TOOL_TRIPLETAP 1
at 0.01 BTN_TOOL_TRIPLETAP 0 BTN_TOOL_DOUBLETAP 1
at 0.02 BTN_TOOL_DOUBLETAP 0 BTN_TOOL_FINGER 1
at 0.03 ABS_MT_TRACKING_ID -1 BTN_TOOL_FINGER 0 BTN_TOOL_TRIPLETAP 1
)");
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].size(), 3u);
    EXPECT_EQ(paths(frames[1]), (std::vector{paths(frames[0])[0], paths(frames[0])[1]}));
    EXPECT_EQ(frames[2].size(), 1u);
    // No position at all: there is nowhere to put the fingers, so the hand has lifted.
    EXPECT_TRUE(frames[3].empty());
}

} // namespace
} // namespace fw

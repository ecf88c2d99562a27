#include "engine/ContactCallback.h"

#include "TouchRig.h"
#include "platform/fake/FakeMultitouchSource.h"

#include <gtest/gtest.h>

namespace fw::testing {
namespace {

class ContactCallbackTest : public ::testing::Test {
protected:
    ContactCallbackTest() { Recognizer::setShared(&rig.recognizer); }
    ~ContactCallbackTest() override { Recognizer::setShared(nullptr); }

    TouchRig rig;
    FakeMultitouchSource source{rig.journal};
};

MTTouch contact(std::int32_t path, float x) {
    MTTouch touch;
    touch.pathIndex = path;
    touch.state = 4;
    touch.normalized.position = {x, 0.5f};
    touch.majorAxis = 6;
    return touch;
}

TEST_F(ContactCallbackTest, FramesOfAStartedDeviceReachTheSharedRecogniser) {
    EXPECT_EQ(source.add({}), pad);
    source.setContactFrameCallback(pad, contactCallback);
    EXPECT_FALSE(source.touch(pad, {contact(1, 0.45f), contact(2, 0.55f)}));
    source.start(pad);
    EXPECT_TRUE(source.touch(pad, {contact(1, 0.45f), contact(2, 0.55f)}, 123.0, 7));
    rig.clock.set(0.1);
    EXPECT_TRUE(source.touch(pad, {}));
    EXPECT_EQ(rig.logged(), Lines{"Trackpad: 2-finger tap (unbound)"});
}

TEST_F(ContactCallbackTest, AFrameWithoutRecordsLiftsEveryFingerAndOneWithoutDeviceIsDropped) {
    const MTTouch touches[] = {contact(1, 0.45f), contact(2, 0.55f)};
    contactCallback(pad, touches, 2, 0, 0);
    contactCallback(0, nullptr, 0, 0, 0);
    EXPECT_EQ(rig.actions.calls, Lines{});
    rig.clock.set(0.1);
    contactCallback(pad, nullptr, 2, 0, 0);
    EXPECT_EQ(rig.actions.calls, Lines{"lifted trackpad"});
    contactCallback(pad, touches, 2, 0, 0);
    contactCallback(pad, touches, 0, 0, 0);
    EXPECT_EQ(rig.actions.calls, (Lines{"lifted trackpad", "lifted trackpad"}));
}

} // namespace
} // namespace fw::testing

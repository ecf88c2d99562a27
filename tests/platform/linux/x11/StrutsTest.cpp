#include "platform/linux/x11/Struts.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Two monitors side by side on a 3200×1200 screen: 1280×1024 on the left, 1920×1200 on the right.
const Size screen{3200, 1200};
const Rect left{0, 0, 1280, 1024};
const Rect right{1280, 0, 1920, 1200};

Strut partial(std::initializer_list<std::uint32_t> values) {
    const std::vector<std::uint32_t> v(values);
    return *Strut::fromPartial(v);
}

TEST(StrutsTest, ABandCutsOnlyTheMonitorsItCrosses) {
    struct Case {
        const char* what;
        std::vector<Strut> struts;
        Rect left, right;
    };
    const Case cases[] = {
        {"no docks", {}, left, right},
        {"a 30-pixel bar along the top of the left monitor",
         {partial({0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0})},
         {0, 30, 1280, 994},
         right},
        {"a 40-pixel panel at the bottom of the shorter left monitor, reserved from the screen's bottom edge",
         {partial({0, 0, 0, 216, 0, 0, 0, 0, 0, 0, 0, 1279})},
         {0, 0, 1280, 984},
         right},
        {"a dock on the screen's right edge",
         {partial({0, 50, 0, 0, 0, 0, 100, 899, 0, 0, 0, 0})},
         left,
         {1280, 0, 1870, 1200}},
        {"a band ending on the row just above the monitor does not reach it",
         {partial({48, 0, 0, 0, 1024, 1199, 0, 0, 0, 0, 0, 0})},
         left,
         right},
        {"a band that reaches into the monitor's first row does",
         {partial({48, 0, 0, 0, 1023, 1199, 0, 0, 0, 0, 0, 0})},
         {48, 0, 1232, 1024},
         right},
        {"a dock at the left edge of the right monitor, reserved from the screen's left edge, cuts only that "
         "one",
         {partial({1300, 0, 0, 0, 0, 1199, 0, 0, 0, 0, 0, 0})},
         left,
         {1300, 0, 1900, 1200}},
        {"the legacy strut runs the whole edge",
         {*Strut::fromFull(std::vector<std::uint32_t>{0, 0, 25, 0}, screen)},
         {0, 25, 1280, 999},
         {1280, 25, 1920, 1175}},
        {"two docks add up",
         {partial({0, 0, 30, 0, 0, 0, 0, 0, 1280, 3199, 0, 0}),
          partial({0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 1280, 3199})},
         left,
         {1280, 30, 1920, 1110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(usableArea(left, c.struts, screen), c.left);
        EXPECT_EQ(usableArea(right, c.struts, screen), c.right);
    }
}

// Stacked: 1920×1080 above, 1366×768 below, on a 1920×1848 screen. A dock along the edge the two monitors
// share can only reserve a band that runs past the other monitor from the screen's edge.
TEST(StrutsTest, ADockWhereStackedMonitorsMeetCutsOnlyTheMonitorItSitsOn) {
    const Size stacked{1920, 1848};
    const Rect upper{0, 0, 1920, 1080};
    const Rect lower{0, 1080, 1366, 768};
    struct Case {
        const char* what;
        Strut strut;
        Rect upper, lower;
    };
    const Case cases[] = {
        {"a 26-pixel panel at the bottom of the lower monitor",
         partial({0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 0, 1365}), upper, Rect{0, 1080, 1366, 742}},
        {"a 26-pixel panel at the top of the lower monitor",
         partial({0, 0, 1106, 0, 0, 0, 0, 0, 0, 1365, 0, 0}), upper, Rect{0, 1106, 1366, 742}},
        {"a 26-pixel panel at the bottom of the upper monitor",
         partial({0, 0, 0, 794, 0, 0, 0, 0, 0, 0, 0, 1919}), Rect{0, 0, 1920, 1054}, lower},
        {"a band ending on the lower monitor's top row", partial({0, 0, 1081, 0, 0, 0, 0, 0, 0, 1365, 0, 0}),
         upper, Rect{0, 1081, 1366, 767}},
        {"a band ending exactly where the monitors meet", partial({0, 0, 1080, 0, 0, 0, 0, 0, 0, 1365, 0, 0}),
         upper, lower},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(usableArea(upper, {c.strut}, stacked), c.upper);
        EXPECT_EQ(usableArea(lower, {c.strut}, stacked), c.lower);
    }
}

TEST(StrutsTest, OnlyTheRightNumberOfValuesMakesAStrut) {
    EXPECT_EQ(Strut::fromPartial(std::vector<std::uint32_t>(11, 1)), std::nullopt);
    EXPECT_EQ(Strut::fromPartial(std::vector<std::uint32_t>(13, 1)), std::nullopt);
    EXPECT_EQ(Strut::fromFull(std::vector<std::uint32_t>(12, 1), screen), std::nullopt);
    EXPECT_EQ(Strut::fromFull(std::vector<std::uint32_t>{1, 2, 3, 4}, screen),
              (Strut{1, 2, 3, 4, 0, 1199, 0, 1199, 0, 3199, 0, 3199}));
}

} // namespace
} // namespace fw

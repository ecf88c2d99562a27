/*
 * Tests TouchBindings::build, which sorts a profile's parsed bindings into one lookup table per
 * touch kind, keyed by text such as "trackpad/3/up". It also gathers, for each device kind, the
 * finger counts that have bindings. Settings pass through to the long-touch default, the top edges
 * and the force-click pressure. Disabled bindings are dropped, and a later binding replaces an
 * earlier one with the same key. A sourceDevice adds an "@" suffix to the key, which scoped
 * resolves by trying the suffixed key before the plain one.
 */
#include "engine/TouchBindings.h"

#include "profiles/RecordTesting.h"

#include <gtest/gtest.h>
#include <limits>

namespace fw {
namespace {

using testing::read;

// The action defaults to locking the screen; enabled stays unset unless a test passes false to
// disable the binding.
ProfileBinding binding(const std::string& trigger, const std::string& action = R"({"type":"lockScreen"})",
                       std::optional<bool> enabled = std::nullopt) {
    ProfileBinding binding;
    binding.trigger = read<TriggerSpec>(trigger);
    binding.action = read<ActionSpec>(action);
    binding.enabled = enabled;
    return binding;
}

// The tables of bindings that the test no longer holds: the tables keep them.
TouchBindings built(std::vector<ProfileBinding> bindings, const GestureSettings& settings = {}) {
    return TouchBindings::build(std::make_shared<const MergedBindings>(std::move(bindings)), settings);
}

// Collects keys in the table's iteration order; the expected lists are sorted, so the comparisons
// depend on Table iterating its keys in order.
std::vector<std::string> keys(const auto& table) {
    std::vector<std::string> found;
    for (const auto& [key, value] : table) {
        found.push_back(key);
    }
    return found;
}

using Keys = std::vector<std::string>;

// A default TouchBindings holds a long-touch default of 0.5, which the next test shows is in
// seconds, top edges of 0.75 for both kinds and a force-click pressure of 500.
TEST(TouchBindings, EmptyTablesHoldTheDefaults) {
    const TouchBindings tables;
    EXPECT_TRUE(tables.gestureActions.empty());
    EXPECT_TRUE(tables.gestureFingerCounts.empty());
    EXPECT_FALSE(tables.hasForceClick);
    EXPECT_EQ(tables.longTouchDefaultMs, 0.5);
    EXPECT_EQ(tables.topEdge(DeviceKind::trackpad), 0.75f);
    EXPECT_EQ(tables.topEdge(DeviceKind::magicMouse), 0.75f);
    EXPECT_EQ(tables.forceClickPressure, 500.0f);
    auto fromNothing = built({});
    // build keeps a pointer to the merged bindings, which a default object lacks, so the pointer
    // is cleared before all other fields are compared.
    fromNothing.bindings = nullptr;
    EXPECT_EQ(fromNothing, tables);
}

TEST(TouchBindings, SettingsApplyWithoutBindings) {
    GestureSettings settings;
    // 800 ms becomes a default of 0.8 seconds; the top edges and the pressure are stored as float.
    settings.longTouchMs = 800;
    settings.trackpadTopEdge = 0.9;
    settings.magicMouseTopEdge = 0.6;
    settings.forceClickPressure = 350;
    const auto tables = built({}, settings);
    EXPECT_TRUE(tables.tapActions.empty());
    EXPECT_DOUBLE_EQ(tables.longTouchDefaultMs, 0.8); // seconds
    EXPECT_EQ(tables.topEdge(DeviceKind::trackpad), 0.9f);
    EXPECT_EQ(tables.topEdge(DeviceKind::magicMouse), 0.6f);
    EXPECT_EQ(tables.forceClickPressure, 350.0f);
}

// Each binding kind lands in its own table; the keyPress and mouseButton bindings appear in none
// of the tables checked here.
TEST(TouchBindings, EveryTouchKindGoesToItsTable) {
    const auto tables = built({
        binding(R"({"type":"gesture","device":"magicMouse","fingers":2,"direction":"left","threshold":0.2})"),
        binding(R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"up"})"),
        // Hand-edited beyond a float's range: the largest float, never an undefined conversion.
        binding(R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"down","threshold":1e300})"),
        binding(R"({"type":"tap","device":"trackpad","fingers":2})"),
        binding(R"({"type":"click","device":"trackpad","fingers":1,"fireMode":"immediate"})"),
        binding(R"({"type":"click","device":"trackpad","fingers":1,"force":true,"fireMode":"wait"})"),
        binding(R"({"type":"tipTap","device":"trackpad","fingers":2,"side":"middle","sticky":true})"),
        binding(R"({"type":"pinch","device":"trackpad","fingers":4})"),
        binding(R"({"type":"pinchOut","device":"magicMouse","fingers":2})"),
        binding(R"({"type":"longTouch","device":"trackpad","fingers":3,"holdMs":1200})"),
        binding(R"({"type":"touchTop","device":"trackpad","fingers":3})"),
        binding(R"({"type":"keyPress","keyCode":0})"),
        binding(R"({"type":"mouseButton","button":2})"),
    });
    EXPECT_EQ(keys(tables.gestureActions), (Keys{"magicMouse/2/left", "trackpad/3/down", "trackpad/3/up"}));
    // Only the two bindings that give a threshold get an entry; the up swipe has none.
    EXPECT_EQ(tables.gestureThresholds,
              (TouchBindings::Table<float>{{"magicMouse/2/left", 0.2f},
                                           {"trackpad/3/down", std::numeric_limits<float>::max()}}));
    // Counts are grouped per device kind; trackpad holds 3 only once, although two three-finger
    // trackpad swipes are bound.
    EXPECT_EQ(tables.gestureFingerCounts,
              (TouchBindings::FingerCounts{{DeviceKind::magicMouse, {2}}, {DeviceKind::trackpad, {3}}}));
    EXPECT_EQ(keys(tables.tapActions), (Keys{"trackpad/2"}));
    // A force click and a plain click of one finger count live side by side; the force click's fire mode is
    // not kept.
    EXPECT_EQ(keys(tables.clickActions), (Keys{"trackpad/1", "trackpad/1/force"}));
    EXPECT_EQ(tables.clickFireModes,
              (TouchBindings::Table<MouseFireMode>{{"trackpad/1", MouseFireMode::immediate}}));
    EXPECT_TRUE(tables.hasForceClick);
    EXPECT_EQ(keys(tables.tipTaps), (Keys{"trackpad/2/middle"}));
    EXPECT_TRUE(tables.tipTaps.at("trackpad/2/middle").sticky);
    EXPECT_EQ(keys(tables.pinchActions), (Keys{"trackpad/4"}));
    EXPECT_EQ(tables.pinchFingerCounts, (TouchBindings::FingerCounts{{DeviceKind::trackpad, {4}}}));
    EXPECT_EQ(tables.pinchOutFingerCounts, (TouchBindings::FingerCounts{{DeviceKind::magicMouse, {2}}}));
    // holdMs is kept in milliseconds as given, whereas longTouchDefaultMs holds seconds.
    EXPECT_EQ(tables.longTouches.at("trackpad/3").holdMs, 1200);
    EXPECT_EQ(tables.longTouchFingerCounts, (TouchBindings::FingerCounts{{DeviceKind::trackpad, {3}}}));
    EXPECT_EQ(keys(tables.touchTopActions), (Keys{"trackpad/3"}));
    EXPECT_EQ(tables.touchTopFingerCounts, (TouchBindings::FingerCounts{{DeviceKind::trackpad, {3}}}));
}

// A serial becomes "@s:" plus the serial, and vendor and product IDs become "@vp:" plus both
// numbers. The name plays no part in the key, and the finger count is still recorded for the plain
// device kind.
TEST(TouchBindings, DeviceScopedBindingsCarryTheMatchKeyButCountForTheKind) {
    const auto tables =
        built({binding(R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left",
                     "sourceDevice":{"serial":"C02XK1","name":"Work"}})"),
               binding(R"({"type":"tipTap","device":"trackpad","fingers":2,"side":"left",
                     "sourceDevice":{"vendorID":1452,"productID":613}})")},
              {});
    EXPECT_EQ(keys(tables.gestureActions), (Keys{"trackpad/3/left@s:C02XK1"}));
    EXPECT_TRUE(containsCount(tables.gestureFingerCounts, DeviceKind::trackpad, 3));
    EXPECT_FALSE(containsCount(tables.gestureFingerCounts, DeviceKind::magicMouse, 3));
    EXPECT_EQ(keys(tables.tipTaps), (Keys{"trackpad/2/left@vp:1452:613"}));
}

// A false enabled drops a binding from both its action table and its finger counts, and keeps a
// disabled force click from setting hasForceClick. Of two bindings with the same key, the later
// one's action is kept.
TEST(TouchBindings, DisabledBindingsGiveNothingAndTheLaterOfTwoWins) {
    const auto tables = built({
        binding(R"({"type":"pinch","device":"trackpad","fingers":5})", R"({"type":"lockScreen"})", false),
        binding(R"({"type":"click","device":"trackpad","fingers":2,"force":true})",
                R"({"type":"lockScreen"})", false),
        binding(R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"up"})",
                R"({"type":"missionControl"})"),
        binding(R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"up"})",
                R"({"type":"appExpose"})"),
    });
    EXPECT_TRUE(tables.pinchActions.empty());
    EXPECT_TRUE(tables.pinchFingerCounts.empty());
    EXPECT_FALSE(tables.hasForceClick);
    EXPECT_EQ(tables.gestureActions.at("trackpad/3/up").action(),
              read<ActionSpec>(R"({"type":"appExpose"})"));
}

// scoped tries the key with "@" and the scope first, then falls back to the plain key. With no
// scope, only the plain key is tried, and a null pointer comes back when nothing matches.
TEST(TouchBindings, ScopedLookUpPrefersTheDeviceOwnBinding) {
    TouchBindings::Table<int> table{{"trackpad/3", 1}, {"trackpad/3@s:A", 2}};
    EXPECT_EQ(*scoped(table, "trackpad/3", std::string("s:A")), 2);
    EXPECT_EQ(*scoped(table, "trackpad/3", std::string("s:B")), 1);
    EXPECT_EQ(*scoped(table, "trackpad/3", std::nullopt), 1);
    EXPECT_EQ(scoped(table, "trackpad/4", std::string("s:A")), nullptr);
    // Once the plain key is erased, a lookup without a scope finds nothing, although a scoped
    // entry for the same trigger remains.
    table.erase("trackpad/3");
    EXPECT_EQ(scoped(table, "trackpad/3", std::nullopt), nullptr);
}

} // namespace
} // namespace fw

/*
 * Checks the helpers that read and write device and screen references kept as loose keys inside a
 * binding's `FieldValues`. Device keys are `dev*` plus `anyDevice`; screen keys are `scr*` plus
 * `screenMode`. Setters write only the members a reference actually has and erase the others.
 * Readers fall back to defaults when a value is absent, empty, mistyped or in an unrecognised
 * mode.
 */
#include "editor/model/DeviceValues.h"

#include "editor/model/ScreenValues.h"
#include "editor/model/ValueMaking.h"
#include "platform/MouseButtonName.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// `scopeSentenceSuffix` quotes the device for a sentence and `scopeIdentitySuffix` gives the key
// used to tell triggers apart. An empty result means the binding is not limited to one device.
TEST(DeviceValuesTest, ScopeSuffixesNameTheRecordedDeviceUnlessAnyDeviceIsChosen) {
    struct Case {
        const char* what;
        FieldValues values;
        const char* sentence;
        const char* identity;
    };
    // Empty texts count as absent, and a vendor given as text is ignored. Zero vendor and product
    // still count as a recorded device, yielding "@n:" with an empty name. A serial takes priority
    // for identity, and vendor and product give "@vp:vendor:product". The sentence quotes the name
    // when there is one, even an empty name, and falls back to the serial. `anyDevice` true
    // empties both suffixes.
    const Case cases[] = {
        {"nothing recorded", {}, "", ""},
        {"empty serial and name", {{"devSerial", text("")}, {"devName", text("")}}, "", ""},
        {"zero vendor and product",
         {{"devVendor", integer(0)}, {"devProduct", integer(0)}},
         " (only “unknown device”)",
         "@n:"},
        {"vendor as text", {{"devVendor", text("1452")}}, "", ""},
        {"name and serial",
         {{"devSerial", text("SN1")}, {"devName", text("Ergo")}},
         " (only “Ergo”)",
         "@s:SN1"},
        {"serial only", {{"devSerial", text("SN1")}}, " (only “SN1”)", "@s:SN1"},
        {"empty name beside a serial",
         {{"devSerial", text("SN1")}, {"devName", text("")}},
         " (only “”)",
         "@s:SN1"},
        {"vendor and product",
         {{"devVendor", integer(1452)}, {"devProduct", integer(613)}, {"anyDevice", false}},
         " (only “unknown device”)",
         "@vp:1452:613"},
        {"any device", {{"devSerial", text("SN1")}, {"anyDevice", true}}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scopeSentenceSuffix(c.values), c.sentence);
        EXPECT_EQ(scopeIdentitySuffix(c.values), c.identity);
    }
}

// `anyDevice` is left untouched while the old serial and name are replaced. An empty serial in the
// reference is not written, so `devSerial` disappears.
TEST(DeviceValuesTest, SettingADeviceWritesItsMembersAndRemovesTheRest) {
    FieldValues values{{"devSerial", text("old")}, {"devName", text("Old")}, {"anyDevice", true}};
    setMouseDeviceRef(InputDeviceRef{.vendorID = 1, .productID = 2, .serial = {}, .name = "Mouse"}, values);
    EXPECT_EQ(values, (FieldValues{{"devVendor", integer(1)},
                                   {"devProduct", integer(2)},
                                   {"devName", text("Mouse")},
                                   {"anyDevice", true}}));
    // Reading back gives the same reference, so writing and reading round-trip.
    EXPECT_EQ(capturedMouseDeviceRef(values),
              (InputDeviceRef{.vendorID = 1, .productID = 2, .serial = {}, .name = "Mouse"}));
    // Clearing the device erases every `dev*` key but keeps `anyDevice`.
    setMouseDeviceRef(std::nullopt, values);
    EXPECT_EQ(values, (FieldValues{{"anyDevice", true}}));
}

// Device keys are matched exactly: "Trackpad" in capitals and a missing key both give "?". Buttons
// 0–2 have names, and any other number, even a negative one, becomes "Button N".
TEST(DeviceValuesTest, DeviceNamesAndMouseButtonNames) {
    EXPECT_EQ(deviceSentenceName({{"device", text("magicMouse")}}), "Magic Mouse");
    EXPECT_EQ(deviceSentenceName({{"device", text("trackpad")}}), "Trackpad");
    EXPECT_EQ(deviceSentenceName({{"device", text("Trackpad")}}), "?");
    EXPECT_EQ(deviceSentenceName({}), "?");
    EXPECT_EQ(mouseButtonName(0), "Left button");
    EXPECT_EQ(mouseButtonName(1), "Right button");
    EXPECT_EQ(mouseButtonName(2), "Middle button");
    EXPECT_EQ(mouseButtonName(4), "Button 4");
    EXPECT_EQ(mouseButtonName(-1), "Button -1");
}

// Each case checks three views of one set of values. The plain target falls back to the window's
// screen, the optional target is empty unless a mode resolves, and the suffix is for the sentence.
TEST(ScreenValuesTest, ScreenModesReadAsTargets) {
    const FieldValues display{{"scrVendor", integer(1)}, {"scrModel", integer(2)}, {"scrSerial", integer(3)}};
    const ScreenRef screen{.vendor = 1, .model = 2, .serial = 3, .name = {}};
    struct Case {
        const char* what;
        FieldValues values;
        ScreenTarget target;
        std::optional<ScreenTarget> optionalTarget;
        const char* suffix;
    };
    // Copies the values and sets or overwrites `screenMode` on the copy.
    auto with = [](FieldValues values, const char* mode) {
        values.insert_or_assign("screenMode", text(mode));
        return values;
    };
    // An unrecognised mode such as "absolute" reads like an absent one. "specific" needs vendor,
    // model and serial. Without a name, the suffix shows "display vendor:model:serial", for
    // example "display 1:2:3".
    const Case cases[] = {
        {"absent", {}, ScreenTarget::windowScreen(), std::nullopt, ""},
        {"window", with({}, "window"), ScreenTarget::windowScreen(), ScreenTarget::windowScreen(), ""},
        {"pointer", with({}, "pointer"), ScreenTarget::pointerScreen(), ScreenTarget::pointerScreen(),
         " on the screen under the pointer"},
        {"absolute", with(display, "absolute"), ScreenTarget::windowScreen(), std::nullopt, ""},
        {"specific", with(display, "specific"), ScreenTarget::specific(screen),
         ScreenTarget::specific(screen), " on display 1:2:3"},
        {"specific without serial", with({{"scrVendor", integer(1)}, {"scrModel", integer(2)}}, "specific"),
         ScreenTarget::windowScreen(), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(screenTarget(c.values), c.target);
        EXPECT_EQ(optionalScreenTarget(c.values), c.optionalTarget);
        EXPECT_EQ(zoneScreenSuffix(c.values), c.suffix);
    }
}

// Switching to the pointer screen keeps the stored display, so `screenRef` still returns it and
// choosing "specific" again can reuse it.
TEST(ScreenValuesTest, SettingTargetsKeepsAnEarlierDisplayUntilAnotherIsChosen) {
    FieldValues values;
    setScreenTarget(ScreenTarget::specific(ScreenRef{.vendor = 1, .model = 2, .serial = 3, .name = "Studio"}),
                    values);
    EXPECT_EQ(zoneScreenSuffix(values), " on Studio");
    setScreenTarget(ScreenTarget::pointerScreen(), values);
    EXPECT_EQ(screenTarget(values), ScreenTarget::pointerScreen());
    EXPECT_EQ(screenRef(values), (ScreenRef{.vendor = 1, .model = 2, .serial = 3, .name = "Studio"}));
    // A reference without a name erases any earlier `scrName` instead of leaving a stale one.
    setScreenRef(ScreenRef{.vendor = 4, .model = 5, .serial = 6, .name = {}}, values);
    EXPECT_FALSE(values.contains("scrName"));
    // Clearing the reference erases all `scr*` keys and keeps only the mode.
    setScreenRef(std::nullopt, values);
    EXPECT_EQ(values, (FieldValues{{"screenMode", text("pointer")}}));
}

} // namespace
} // namespace fw

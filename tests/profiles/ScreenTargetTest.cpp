/*
 * Tests ScreenRef and ScreenTarget. ScreenRef names a display by vendor, model and serial integers
 * plus an optional name. matchKey joins the three integers with colons and leaves out the name,
 * and label uses the name or falls back to "display " plus the key. ScreenTarget reads a mode
 * string and reads a screen only in specific mode.
 */
#include "profiles/ScreenTarget.h"

#include "base/JsonValue.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

ScreenRef screen(std::int64_t vendor, std::int64_t model, std::int64_t serial,
                 std::optional<std::string> name = std::nullopt) {
    return {vendor, model, serial, std::move(name)};
}

JsonResult<ScreenTarget> readTarget(const char* text) {
    // The path starts at member screenTarget, so every error description below begins with
    // "screenTarget".
    return readJsonValue<ScreenTarget>(Json::parse(text), JsonPath().member("screenTarget"));
}

// The name does not affect matchKey, but it does affect equality. Negative values and values
// beyond 32 bits print as plain decimals.
TEST(ScreenRef, MatchKeyLeavesOutTheName) {
    const ScreenRef a{1552, 41216, 0, "Studio Display"};
    ScreenRef b = a;
    b.name = std::nullopt;
    EXPECT_EQ(a.matchKey(), "1552:41216:0");
    EXPECT_EQ(a.matchKey(), b.matchKey());
    EXPECT_NE(a, b);
    EXPECT_EQ(screen(-1, 0, 4294967295).matchKey(), "-1:0:4294967295");
}

TEST(ScreenRef, LabelFallsBackToTheMatchKey) {
    EXPECT_EQ((ScreenRef{1, 2, 3, "LG"}.label()), "LG");
    EXPECT_EQ(screen(1, 2, 3).label(), "display 1:2:3");
    // An empty name falls back just like a missing one.
    EXPECT_EQ((ScreenRef{1, 2, 3, ""}.label()), "display 1:2:3");
}

TEST(ScreenRef, JsonRoundTrip) {
    const char* texts[] = {
        R"({"vendor": 1552, "model": 41216, "serial": 0})",
        R"({"vendor": 1552, "model": 41216, "serial": 7, "name": "DELL U2720Q"})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto ref = readJsonValue<ScreenRef>(Json::parse(text), JsonPath());
        ASSERT_TRUE(ref) << ref.error().describe();
        EXPECT_EQ(ref->toJson(), Json::parse(text));
    }
    // Integral numbers written with a fraction still name the integer; unknown members are dropped.
    auto ref =
        readJsonValue<ScreenRef>(Json::parse(R"({"vendor": 1.0, "model": 2, "serial": 3, "x": 1})"), {});
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->toJson(), Json::parse(R"({"vendor": 1, "model": 2, "serial": 3})"));
}

// Each case lacks a valid integer or name: a missing vendor, a null serial, a fractional model, a
// string vendor, 2^64 − 1 for serial (beyond the 64-bit signed range) and a numeric name.
TEST(ScreenRef, ReadFailsWithoutAllThreeIntegers) {
    const char* failing[] = {
        R"({"model": 2, "serial": 3})",
        R"({"vendor": 1, "model": 2, "serial": null})",
        R"({"vendor": 1, "model": 2.5, "serial": 3})",
        R"({"vendor": "1", "model": 2, "serial": 3})",
        R"({"vendor": 1, "model": 2, "serial": 18446744073709551615})",
        R"({"vendor": 1, "model": 2, "serial": 3, "name": 4})",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readJsonValue<ScreenRef>(Json::parse(text), JsonPath()));
    }
}

TEST(ScreenTarget, ModesReadAndWriteBack) {
    struct Case {
        const char* json;
        ScreenTarget target;
        const char* written;
    };
    // Only the exact strings "pointer" and "specific" choose those modes. Any other string,
    // including "Window" and "Pointer", reads as window. A screen member is ignored outside
    // specific mode, even when it is malformed.
    const Case cases[] = {
        {R"({"mode": "window"})", ScreenTarget::windowScreen(), R"({"mode": "window"})"},
        {R"({"mode": "Window"})", ScreenTarget::windowScreen(), R"({"mode": "window"})"},
        {R"({"mode": "elsewhere"})", ScreenTarget::windowScreen(), R"({"mode": "window"})"},
        {R"({"mode": "Pointer"})", ScreenTarget::windowScreen(), R"({"mode": "window"})"},
        {R"({"mode": "window", "screen": 5})", ScreenTarget::windowScreen(), R"({"mode": "window"})"},
        {R"({"mode": "pointer", "screen": {"vendor": 1}})", ScreenTarget::pointerScreen(),
         R"({"mode": "pointer"})"},
        {R"({"mode": "specific", "screen": {"vendor": 1, "model": 2, "serial": 3}})",
         ScreenTarget::specific(screen(1, 2, 3)),
         R"({"mode": "specific", "screen": {"vendor": 1, "model": 2, "serial": 3}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto target = readTarget(c.json);
        ASSERT_TRUE(target) << target.error().describe();
        EXPECT_EQ(*target, c.target);
        EXPECT_EQ(target->toJson(), Json::parse(c.written));
    }
}

TEST(ScreenTarget, SpecificNeedsAWholeScreen) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Specific mode needs a complete screen object, and a mode member that is a string.
    const Case cases[] = {
        {R"({"mode": "specific"})", "screenTarget: missing member 'screen'"},
        {R"({"mode": "specific", "screen": {"vendor": 1, "model": 2}})",
         "screenTarget.screen: missing member 'serial'"},
        {R"({"mode": "specific", "screen": "main"})", "screenTarget.screen: expected an object"},
        {R"({})", "screenTarget: missing member 'mode'"},
        {R"({"mode": 1})", "screenTarget.mode: expected a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto target = readTarget(c.json);
        ASSERT_FALSE(target);
        EXPECT_EQ(target.error().describe(), c.error);
    }
}

TEST(ScreenTarget, EqualityComparesCaseAndReference) {
    // A default-constructed target equals the window target. Specific targets compare their whole
    // ScreenRef, name included.
    EXPECT_EQ(ScreenTarget(), ScreenTarget::windowScreen());
    EXPECT_NE(ScreenTarget::windowScreen(), ScreenTarget::pointerScreen());
    EXPECT_NE(ScreenTarget::specific(screen(1, 2, 3)), ScreenTarget::specific({1, 2, 3, "A"}));
}

} // namespace
} // namespace fw

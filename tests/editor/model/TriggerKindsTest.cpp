/*
 * Checks the editor's table of trigger kinds. Each TriggerKind converts between a stored
 * TriggerSpec and a FieldValues map, and turns values into a sentence, an identity key and a clip
 * name. It also reports whether values are complete enough to save. schema.triggerValues picks the
 * one kind that accepts a stored trigger, and that kind's fromValues must rebuild the trigger
 * exactly. Identity of values must equal identityKey of the trigger they build, so edited and
 * stored triggers compare alike. FakeSchemaServices supplies the app names, sequence names and
 * global long-touch time that sentences and default texts read.
 */
#include "editor/model/DeviceValues.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/FakeSchemaServices.h"
#include "editor/model/KeyTriggerKinds.h"
#include "editor/model/ValueMaking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using ::testing::ElementsAre;

// Two device scopes: one known by vendor and product ids, the other only by serial; each carries a
// name.
const InputDeviceRef keyboard{.vendorID = 1452, .productID = 641, .serial = {}, .name = "Magic Keyboard"};
const InputDeviceRef mouse{.vendorID = {}, .productID = {}, .serial = "M-77", .name = "Ergo"};

class TriggerKindsTest : public ::testing::Test {
protected:
    FakeSchemaServices services;
    EditorSchema schema{services};

    // Looks up a kind by id, flagging an id the table lacks.
    const TriggerKind& kind(std::string_view id) {
        const TriggerKind* found = schema.trigger(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
    std::string describe(std::string_view id, const FieldValues& values) { return kind(id).describe(values); }
};

// Stored triggers with every member a kind converts, each accepted by the kind named beside it.
std::vector<std::pair<std::string, TriggerSpec>> storedSamples() {
    // The click and forceClick samples share ClickTrigger and differ only in its third member,
    // true for a force click. keySequence takes both relative and absolute paths.
    return {
        {"gesture", {GestureTrigger{DeviceKind::magicMouse, 3, Gesture::left, 0.2, {}}}},
        {"gesture", {GestureTrigger{DeviceKind::trackpad, 4, Gesture::down, {}, keyboard}}},
        {"tipTap", {TipTapTrigger{DeviceKind::trackpad, 3, TipTapSide::middle, true, {}}}},
        {"tipTap", {TipTapTrigger{DeviceKind::magicMouse, 2, TipTapSide::right, {}, mouse}}},
        {"tap", {TapTrigger{DeviceKind::trackpad, 2, {}}}},
        {"click", {ClickTrigger{DeviceKind::trackpad, 1, {}, MouseFireMode::immediate, {}}}},
        {"click", {ClickTrigger{DeviceKind::magicMouse, 2, {}, {}, mouse}}},
        {"forceClick", {ClickTrigger{DeviceKind::trackpad, 1, true, {}, keyboard}}},
        {"pinch", {PinchTrigger{DeviceKind::trackpad, 5, {}}}},
        {"pinchOut", {PinchOutTrigger{DeviceKind::magicMouse, 4, mouse}}},
        {"longTouch", {LongTouchTrigger{DeviceKind::trackpad, 3, 800.0, {}}}},
        {"longTouch", {LongTouchTrigger{DeviceKind::trackpad, 2, {}, mouse}}},
        {"touchTop", {TouchTopTrigger{DeviceKind::magicMouse, 2, {}}}},
        {"keyPress",
         {KeyPressTrigger{12,
                          {ModifierName::shift, ModifierName::command},
                          "com.apple.mail",
                          KeyPhase::up,
                          false,
                          true,
                          keyboard}}},
        {"keyPress", {KeyPressTrigger{0x10000 + 16, {}, {}, {}, {}, {}, {}}}},
        {"keySequence", {KeySequenceTrigger{"sequences/copy.json", keyboard}}},
        {"keySequence", {KeySequenceTrigger{"/abs/seq.json", {}}}},
        {"mouseButton", {MouseButtonTrigger{mouse, 3, 2, {ModifierName::option}, MouseFireMode::wait, true}}},
        {"mouseButton", {MouseButtonTrigger{{}, 0, 1, {}, {}, {}}}},
    };
}

TEST_F(TriggerKindsTest, TheTableListsTheTwelveKindsInMenuOrder) {
    std::vector<std::string> ids;
    std::vector<std::string> names;
    for (const auto& k : schema.triggers()) {
        ids.push_back(k.id);
        names.push_back(k.name);
        // ids.size() is the 1-based position of k, so the first nine kinds must have a video and
        // the last three must not.
        EXPECT_EQ(k.hasVideo, ids.size() <= 9) << k.id;
    }
    EXPECT_THAT(ids, ElementsAre("gesture", "tipTap", "tap", "click", "forceClick", "pinch", "pinchOut",
                                 "longTouch", "touchTop", "keyPress", "keySequence", "mouseButton"));
    EXPECT_THAT(names,
                ElementsAre("Swipe", "Tip-tap", "Tap", "Click", "Force Click", "Pinch", "Pinch Out",
                            "Long Touch", "Touch Top", "Key press", "Key sequence", "Regular Mouse Click"));
    // swipe is only the menu name of gesture, so looking it up as an id finds nothing.
    EXPECT_EQ(schema.trigger("swipe"), nullptr);
    // Key press has no clip even with empty values.
    EXPECT_EQ(schema.trigger("keyPress")->videoName({}), std::nullopt);
}

TEST_F(TriggerKindsTest, EveryStoredTriggerHasOneKindAndConvertsBackUnchanged) {
    for (const auto& [id, stored] : storedSamples()) {
        SCOPED_TRACE(stored.toJson().dump());
        int accepting = 0;
        for (const auto& k : schema.triggers()) {
            // Counts every kind whose toValues accepts the stored trigger; the expectation below
            // requires exactly one, so no two kinds can claim the same trigger.
            accepting += k.toValues(stored).has_value() ? 1 : 0;
        }
        EXPECT_EQ(accepting, 1);
        const auto match = schema.triggerValues(stored);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->kind->id, id);
        EXPECT_EQ(match->kind->fromValues(match->values), stored);
        EXPECT_EQ(match->kind->identity(match->values), stored.identityKey());
        EXPECT_TRUE(match->kind->isComplete(match->values));
    }
}

TEST_F(TriggerKindsTest, IdentityOfTheValuesIsTheIdentityOfTheTriggerTheyBuild) {
    // A recorded device with serial and name, and the same serial with anyDevice set, which the
    // tap case below shows ties nothing.
    const FieldValues scoped{{"devSerial", text("K-1")}, {"devName", text("Board")}};
    const FieldValues unscoped{{"devSerial", text("K-1")}, {"anyDevice", true}};
    const std::vector<FieldValues> touches{
        {{"device", text("trackpad")},
         {"fingers", integer(3)},
         {"direction", text("up")},
         {"side", text("right")}},
        {{"device", text("magicMouse")},
         {"fingers", integer(2)},
         {"direction", text("left")},
         {"side", text("left")}},
    };
    const std::vector<FieldValues> others{
        {{"keyCode", integer(12)}, {"modifiers", Mods{ModifierName::shift, ModifierName::command}}},
        {{"keyCode", integer(0)}, {"app", text("org.example.editor")}, {"on", text("up")}},
        {{"file", text("sequences/a.json")}},
        {{"button", integer(2)}, {"clicks", text("2")}, {"modifiers", Mods{ModifierName::option}}},
        {{"button", integer(4)}, {"clicks", text("+3")}},
    };
    for (const auto& k : schema.triggers()) {
        // Kinds with a video get touch values, and the rest get key, sequence and mouse values; a
        // kind may receive keys it never reads.
        const auto& cases = k.hasVideo ? touches : others;
        for (const auto& base : cases) {
            // Each base is tried with no scope, with a recorded device and with anyDevice set.
            for (const auto& scope : {FieldValues{}, scoped, unscoped}) {
                FieldValues values = base;
                values.insert(scope.begin(), scope.end());
                // For example, key values given to mouseButton have no button and are skipped.
                if (!k.isComplete(values)) {
                    continue; // never saved, so its stand-in code or button never meets a stored identity
                }
                SCOPED_TRACE(k.id + " " + k.fromValues(values).toJson().dump());
                EXPECT_EQ(k.identity(values), k.fromValues(values).identityKey());
            }
        }
    }
}

TEST_F(TriggerKindsTest, EmptyValuesTakeEachKindsDefaults) {
    // With no values, touch kinds default to trackpad and 3 fingers, except tap with 2. gesture
    // defaults to up, tipTap to left, keyPress to code 0, keySequence to an empty file, and
    // mouseButton to button -1 with one click.
    const auto stored = [&](std::string_view id) { return kind(id).fromValues({}); };
    EXPECT_EQ(stored("gesture"), (TriggerSpec{GestureTrigger{DeviceKind::trackpad, 3, Gesture::up, {}, {}}}));
    EXPECT_EQ(stored("tipTap"),
              (TriggerSpec{TipTapTrigger{DeviceKind::trackpad, 3, TipTapSide::left, {}, {}}}));
    EXPECT_EQ(stored("tap"), (TriggerSpec{TapTrigger{DeviceKind::trackpad, 2, {}}}));
    EXPECT_EQ(stored("click"), (TriggerSpec{ClickTrigger{DeviceKind::trackpad, 3, {}, {}, {}}}));
    EXPECT_EQ(stored("forceClick"), (TriggerSpec{ClickTrigger{DeviceKind::trackpad, 3, true, {}, {}}}));
    EXPECT_EQ(stored("pinch"), (TriggerSpec{PinchTrigger{DeviceKind::trackpad, 3, {}}}));
    EXPECT_EQ(stored("pinchOut"), (TriggerSpec{PinchOutTrigger{DeviceKind::trackpad, 3, {}}}));
    EXPECT_EQ(stored("longTouch"), (TriggerSpec{LongTouchTrigger{DeviceKind::trackpad, 3, {}, {}}}));
    EXPECT_EQ(stored("touchTop"), (TriggerSpec{TouchTopTrigger{DeviceKind::trackpad, 3, {}}}));
    EXPECT_EQ(stored("keyPress"), (TriggerSpec{KeyPressTrigger{0, {}, {}, {}, {}, {}, {}}}));
    EXPECT_EQ(stored("keySequence"), (TriggerSpec{KeySequenceTrigger{"", {}}}));
    EXPECT_EQ(stored("mouseButton"), (TriggerSpec{MouseButtonTrigger{{}, -1, 1, {}, {}, {}}}));
}

// Choice strings match exactly, so "MIDDLE" and "mouse" fall back to defaults, and integer
// thresholds and hold times become doubles. forceClick keeps magicMouse with 2 fingers, though its
// device menu offers only Trackpad.
TEST_F(TriggerKindsTest, ValuesOutsideTheChoicesFallBackToTheDefaults) {
    EXPECT_EQ(kind("gesture").fromValues({{"direction", text("sideways")}, {"threshold", integer(1)}}),
              (TriggerSpec{GestureTrigger{DeviceKind::trackpad, 3, Gesture::up, 1.0, {}}}));
    EXPECT_EQ(kind("tipTap").fromValues({{"side", text("MIDDLE")}, {"device", text("mouse")}}),
              (TriggerSpec{TipTapTrigger{DeviceKind::trackpad, 3, TipTapSide::left, {}, {}}}));
    EXPECT_EQ(kind("click").fromValues({{"fireMode", text("later")}}),
              (TriggerSpec{ClickTrigger{DeviceKind::trackpad, 3, {}, {}, {}}}));
    EXPECT_EQ(kind("longTouch").fromValues({{"holdMs", integer(800)}}),
              (TriggerSpec{LongTouchTrigger{DeviceKind::trackpad, 3, 800.0, {}}}));
    EXPECT_EQ(kind("forceClick").fromValues({{"device", text("magicMouse")}, {"fingers", integer(2)}}),
              (TriggerSpec{ClickTrigger{DeviceKind::magicMouse, 2, true, {}, {}}}));
    // A recorded device with "any device" chosen ties nothing.
    EXPECT_EQ(kind("tap").fromValues({{"devSerial", text("T-1")}, {"anyDevice", true}}),
              (TriggerSpec{TapTrigger{DeviceKind::trackpad, 2, {}}}));
}

TEST_F(TriggerKindsTest, ClickAndForceClickShareTheStoredCaseButNotTheirExtras) {
    // Each kind drops what it does not show: a plain click keeps its fire mode but loses the
    // explicit false, and a force click loses its fire mode.
    const TriggerSpec plain{ClickTrigger{DeviceKind::trackpad, 2, false, MouseFireMode::wait, {}}};
    auto match = schema.triggerValues(plain);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->kind->id, "click");
    EXPECT_EQ(match->kind->fromValues(match->values),
              (TriggerSpec{ClickTrigger{DeviceKind::trackpad, 2, {}, MouseFireMode::wait, {}}}));

    const TriggerSpec forced{ClickTrigger{DeviceKind::trackpad, 2, true, MouseFireMode::immediate, {}}};
    match = schema.triggerValues(forced);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->kind->id, "forceClick");
    EXPECT_EQ(match->kind->fromValues(match->values),
              (TriggerSpec{ClickTrigger{DeviceKind::trackpad, 2, true, {}, {}}}));
}

TEST_F(TriggerKindsTest, StoredKeyAndMouseTriggersWithoutModifiersLeaveTheKeyOut) {
    // No modifiers key is written when the stored trigger has none; mouseButton writes its click
    // count as text.
    auto match = schema.triggerValues(TriggerSpec{KeyPressTrigger{5, {}, {}, {}, {}, {}, {}}});
    ASSERT_TRUE(match);
    EXPECT_EQ(match->values, (FieldValues{{"keyCode", integer(5)}}));
    match = schema.triggerValues(TriggerSpec{MouseButtonTrigger{{}, 1, 2, {}, {}, {}}});
    ASSERT_TRUE(match);
    EXPECT_EQ(match->values, (FieldValues{{"button", integer(1)}, {"clicks", text("2")}}));
}

TEST_F(TriggerKindsTest, Sentences) {
    services.appNames["com.apple.mail"] = "Mail";
    services.sequenceNames["sequences/copy.json"] = "⌘ C C";
    const FieldValues ergo{{"devSerial", text("M-77")}, {"devName", text("Ergo")}};
    struct Case {
        const char* kind;
        FieldValues values;
        const char* sentence;
    };
    // Unset values read as ? or 0, and tipTap counts all fingers but one as resting. longTouch
    // truncates milliseconds (799.9 gives 799) and saturates a huge value at the largest 64-bit
    // integer. Click text 7 reads as quadruple, while x or 0 reads as a single click. An app name
    // comes from services, and an unknown bundle id shows as given. A recorded device limits the
    // sentence unless anyDevice is set, and a vendor alone reads as unknown device.
    const Case cases[] = {
        {"gesture",
         {{"device", text("magicMouse")}, {"fingers", integer(3)}, {"direction", text("left")}},
         "swipe LEFT with 3 fingers on the Magic Mouse"},
        {"gesture", {}, "swipe ? with 0 fingers on the ?"},
        {"gesture",
         with({{"device", text("trackpad")}, {"fingers", integer(3)}, {"direction", text("up")}}, ergo),
         "swipe UP with 3 fingers on the Trackpad (only “Ergo”)"},
        {"tipTap",
         {{"device", text("magicMouse")}, {"fingers", integer(3)}, {"side", text("left")}, {"sticky", true}},
         "tip-tap on the LEFT (2 resting + 1 tap, sticky) on the Magic Mouse"},
        {"tipTap",
         {{"device", text("trackpad")}, {"fingers", integer(2)}, {"side", text("middle")}},
         "tip-tap on the MIDDLE (1 resting + 1 tap) on the Trackpad"},
        {"tipTap", {{"sticky", false}}, "tip-tap on the ? (0 resting + 1 tap) on the ?"},
        {"tap",
         {{"device", text("trackpad")}, {"fingers", integer(2)}},
         "tap with 2 fingers on the Trackpad"},
        {"click",
         {{"device", text("trackpad")}, {"fingers", integer(1)}},
         "click with 1 fingers on the Trackpad"},
        {"forceClick",
         {{"device", text("trackpad")}, {"fingers", integer(2)}},
         "force-click with 2 fingers on the Trackpad"},
        {"pinch",
         {{"device", text("trackpad")}, {"fingers", integer(4)}},
         "pinch with 4 fingers on the Trackpad"},
        {"pinchOut",
         {{"device", text("trackpad")}, {"fingers", integer(4)}},
         "spread 4 fingers apart on the Trackpad"},
        {"longTouch",
         {{"device", text("trackpad")}, {"fingers", integer(3)}, {"holdMs", 800.0}},
         "hold 3 fingers on the Trackpad for 800ms"},
        {"longTouch",
         {{"device", text("trackpad")}, {"fingers", integer(3)}, {"holdMs", 799.9}},
         "hold 3 fingers on the Trackpad for 799ms"},
        {"longTouch",
         {{"device", text("trackpad")}, {"fingers", integer(3)}, {"holdMs", integer(800)}},
         "hold 3 fingers on the Trackpad for 800ms"},
        {"longTouch",
         {{"fingers", integer(2)}, {"holdMs", 1e300}},
         "hold 2 fingers on the ? for 9223372036854775807ms"},
        {"touchTop",
         {{"device", text("magicMouse")}, {"fingers", integer(2)}},
         "tap the top of the Magic Mouse with 2 fingers"},
        {"keyPress",
         {{"keyCode", integer(1)}, {"modifiers", Mods{ModifierName::command, ModifierName::shift}}},
         "press Shift+Super+S"},
        {"keyPress", {{"keyCode", integer(36)}, {"app", text("com.apple.mail")}}, "press Enter in Mail"},
        {"keyPress",
         {{"keyCode", integer(3)}, {"app", text("org.not.running")}},
         "press F in org.not.running"},
        {"keyPress", with({{"keyCode", integer(0x10000 + 7)}}, ergo), "press 🔇 Mute (only “Ergo”)"},
        {"keyPress", {}, "press ?"},
        {"keySequence", {{"file", text("sequences/copy.json")}}, "type the key sequence “⌘ C C”"},
        {"keySequence", {}, "type the key sequence “(unrecorded)”"},
        {"mouseButton",
         {{"clicks", text("2")}, {"button", integer(2)}},
         "double-click the middle button of any mouse"},
        {"mouseButton", with({{"clicks", text("1")}, {"button", integer(0)}}, ergo),
         "click the left button of “Ergo”"},
        {"mouseButton", with({{"clicks", text("3")}, {"button", integer(4)}, {"anyDevice", true}}, ergo),
         "triple-click the button 4 of any mouse"},
        {"mouseButton",
         {{"clicks", text("7")}, {"button", integer(1)}, {"modifiers", Mods{ModifierName::option}}},
         "Alt+quadruple-click the right button of any mouse"},
        {"mouseButton",
         {{"clicks", text("x")}, {"button", integer(1)}},
         "click the right button of any mouse"},
        {"mouseButton",
         {{"clicks", text("0")}, {"button", integer(1)}},
         "click the right button of any mouse"},
        {"mouseButton", {{"clicks", text("2")}}, "double-click a mouse button. Press Detect to choose which"},
        {"mouseButton",
         {{"devVendor", integer(7)}, {"button", integer(1)}},
         "click the right button of “unknown device”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(describe(c.kind, c.values), c.sentence);
    }
}

TEST_F(TriggerKindsTest, Identities) {
    struct Case {
        const char* kind;
        FieldValues values;
        const char* identity;
    };
    // Parts are joined with slashes, and forceClick shares the click tag with force appended. A
    // recorded serial adds @s: and the serial to touch identities, and replaces any in mouse
    // identities unless anyDevice is set. Modifiers come out command before shift, and a missing
    // key code or button is -1. Click text that does not parse counts as 1, while 0 stays 0 and +3
    // becomes 3.
    const Case cases[] = {
        {"gesture",
         {{"device", text("magicMouse")}, {"fingers", integer(3)}, {"direction", text("left")}},
         "gesture/magicMouse/3/left"},
        {"gesture", {}, "gesture//0/"},
        {"forceClick",
         {{"device", text("trackpad")}, {"fingers", integer(2)}, {"devSerial", text("S")}},
         "click/trackpad/2/force@s:S"},
        {"keyPress",
         {{"keyCode", integer(12)}, {"modifiers", Mods{ModifierName::shift, ModifierName::command}}},
         "key/12/command+shift/"},
        {"keyPress", {{"keyCode", integer(12)}}, "key/12//"},
        {"keyPress", {{"keyCode", integer(12)}, {"app", text("com.x")}}, "key/12//com.x"},
        {"keyPress", {}, "key/-1//"},
        {"keySequence", {}, "seq/"},
        {"mouseButton", {{"clicks", text("2")}, {"button", integer(2)}}, "mouse/any/2/2/"},
        {"mouseButton", {{"clicks", text("7")}, {"button", integer(2)}}, "mouse/any/2/7/"},
        {"mouseButton", {{"clicks", text("x")}, {"button", integer(2)}}, "mouse/any/2/1/"},
        {"mouseButton", {{"clicks", text("")}, {"button", integer(2)}}, "mouse/any/2/1/"},
        {"mouseButton", {{"clicks", text("0")}, {"button", integer(2)}}, "mouse/any/2/0/"},
        {"mouseButton", {{"clicks", text("+3")}}, "mouse/any/-1/3/"},
        {"mouseButton",
         {{"devSerial", text("M-77")}, {"anyDevice", true}, {"button", integer(0)}},
         "mouse/any/0/1/"},
        {"mouseButton", {{"devSerial", text("M-77")}, {"button", integer(0)}}, "mouse/s:M-77/0/1/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity);
        EXPECT_EQ(kind(c.kind).identity(c.values), c.identity);
    }
}

// Accepts only one optional sign followed by digits, with no spaces or fractions; leading zeros
// are fine. Values past the 64-bit range give nothing instead of wrapping: 9223372036854775808 is
// rejected, while the same digits with a minus sign give INT64_MIN.
TEST(ClickCountTest, ReadsSignedDecimalsWithin64Bits) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> count;
    };
    const Case cases[] = {
        {"1", 1},
        {"+3", 3},
        {"-2", -2},
        {"007", 7},
        {"", {}},
        {"x", {}},
        {"+", {}},
        {"-", {}},
        {"+-1", {}},
        {" 2", {}},
        {"2 ", {}},
        {"1.5", {}},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", {}},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clickCount(c.text), c.count);
    }
}

TEST_F(TriggerKindsTest, AStoredClickCountOutsideTheMenuIsKept) {
    // A parsed count such as 7 is stored as it is, even though the click menu does not offer it.
    EXPECT_EQ(kind("mouseButton").fromValues({{"clicks", text("7")}, {"button", integer(1)}}),
              (TriggerSpec{MouseButtonTrigger{{}, 1, 7, {}, {}, {}}}));
    // Unparsable click text stores one click.
    EXPECT_EQ(kind("mouseButton").fromValues({{"clicks", text("x")}, {"button", integer(1)}}),
              (TriggerSpec{MouseButtonTrigger{{}, 1, 1, {}, {}, {}}}));
}

TEST_F(TriggerKindsTest, ClipNames) {
    struct Case {
        const char* kind;
        FieldValues values;
        std::optional<std::string> clip;
    };
    const FieldValues mouse3{{"device", text("magicMouse")}, {"fingers", integer(3)}};
    // Copies the values and sets one key, overwriting any value it already had.
    auto with = [](FieldValues values, const char* key, FieldValue value) {
        values.insert_or_assign(key, std::move(value));
        return values;
    };
    // Names read fingers, kind and direction or side, adding _mouse for the Magic Mouse, though
    // the forceClick mouse clip has no suffix. Without a device no suffix is added. The name is
    // null when a direction, side or finger count is missing, for a middle tip-tap with 2 fingers,
    // and for mouseButton.
    const Case cases[] = {
        {"gesture", with(mouse3, "direction", text("left")), "3finger_swipe_left_mouse"},
        {"gesture", {}, std::nullopt},
        {"gesture", mouse3, std::nullopt},
        {"tipTap", with(mouse3, "side", text("middle")), "3finger_tiptap_middle_mouse"},
        {"tipTap", {{"fingers", integer(2)}, {"side", text("middle")}}, std::nullopt},
        {"tipTap", {{"fingers", integer(2)}, {"side", text("right")}}, "2finger_tiptap_right"},
        {"tap", mouse3, "3finger_tap_mouse"},
        {"click", {{"fingers", integer(1)}, {"device", text("trackpad")}}, "1finger_click"},
        {"forceClick", mouse3, "3finger_forceclick"},
        {"pinch", mouse3, "3finger_pinch_mouse"},
        {"pinchOut", mouse3, "3finger_pinchout_mouse"},
        {"longTouch", mouse3, "3finger_longtouch_mouse"},
        {"touchTop", {{"fingers", integer(2)}}, "2finger_touchtop"},
        {"touchTop", {{"device", text("magicMouse")}}, std::nullopt},
        {"mouseButton", {{"button", integer(1)}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(kind(c.kind).videoName(c.values), c.clip);
    }
}

TEST_F(TriggerKindsTest, ConditionalFieldsAndOptions) {
    // The fire mode of a click matters only while a Force Click on the same fingers is bound on any device.
    const FieldSpec* fireMode = kind("click").field("fireMode");
    ASSERT_NE(fireMode, nullptr);
    const FieldValues click{{"device", text("trackpad")}, {"fingers", integer(3)}};
    std::vector<std::string> asked;
    // Records each identity asked about; only a force click on three trackpad fingers is reported
    // as in use.
    const IdentityInUse forceClickInUse = [&](std::string_view identity) {
        asked.emplace_back(identity);
        return identity == "click/trackpad/3/force";
    };
    EXPECT_TRUE(fireMode->isShown(click, forceClickInUse));
    EXPECT_FALSE(fireMode->isShown({{"device", text("trackpad")}, {"fingers", integer(2)}}, forceClickInUse));
    EXPECT_FALSE(fireMode->isShown({}, forceClickInUse));
    // The field asks with the click's own identity plus /force, even for empty values.
    EXPECT_THAT(asked, ElementsAre("click/trackpad/3/force", "click/trackpad/2/force", "click//0/force"));
    // A force click has no fire mode field at all.
    EXPECT_EQ(kind("forceClick").field("fireMode"), nullptr);

    const FieldSpec* repeat = kind("keyPress").field("repeatWhenHeld");
    const IdentityInUse none = [](std::string_view) { return false; };
    // Repeat is hidden only while the trigger fires on key up; it is shown for down and when
    // unset.
    EXPECT_FALSE(repeat->isShown({{"on", text("up")}}, none));
    EXPECT_TRUE(repeat->isShown({{"on", text("down")}}, none));
    EXPECT_TRUE(repeat->isShown({}, none));

    const auto& side = std::get<FieldKinds::Enumeration>(kind("tipTap").field("side")->kind).options;
    ASSERT_EQ(side.size(), 3u);
    EXPECT_EQ(side[1].value, "middle");
    // The middle side needs at least three fingers, and unset fingers count as too few.
    EXPECT_FALSE(side[1].isEnabled({{"fingers", integer(2)}}));
    EXPECT_FALSE(side[1].isEnabled({}));
    EXPECT_TRUE(side[1].isEnabled({{"fingers", integer(3)}}));
    EXPECT_EQ(side[1].disabledReason, "needs 3+ fingers");
    // The first side option stays enabled even with no values.
    EXPECT_TRUE(side[0].isEnabled({}));

    const auto& forceDevices =
        std::get<FieldKinds::Enumeration>(kind("forceClick").field("device")->kind).options;
    ASSERT_EQ(forceDevices.size(), 1u);
    // A force click offers only the trackpad as its device.
    EXPECT_EQ(forceDevices[0].label, "Trackpad");
}

TEST_F(TriggerKindsTest, DefaultTexts) {
    const auto& threshold = *kind("gesture").field("threshold");
    // The threshold default depends on the device: 0.10 for the Magic Mouse and 0.12 otherwise.
    EXPECT_EQ(threshold.defaultText({{"device", text("magicMouse")}}), "0.10");
    EXPECT_EQ(threshold.defaultText({}), "0.12");
    EXPECT_TRUE(threshold.advanced);

    const auto& hold = *kind("longTouch").field("holdMs");
    // The hold default shows the global long-touch time from services, truncated to whole
    // milliseconds (650.7 gives 650) and saturated at the largest 64-bit integer for infinity.
    EXPECT_EQ(hold.defaultText({}), "global (500 ms)");
    services.globalLongTouchMs = 650.7;
    EXPECT_EQ(hold.defaultText({}), "global (650 ms)");
    services.globalLongTouchMs = std::numeric_limits<double>::infinity();
    EXPECT_EQ(hold.defaultText({}), "global (9223372036854775807 ms)");

    EXPECT_EQ(kind("keyPress").field("on")->defaultText({}), "automatic");
    EXPECT_EQ(kind("mouseButton").field("fireMode")->defaultText({}), "wait");
}

TEST_F(TriggerKindsTest, KeyButtonAndSequenceMustBeRecordedBeforeSaving) {
    // A key press needs an integer key code, 0 included; text "0" does not count, and modifiers
    // alone are not enough.
    EXPECT_FALSE(kind("keyPress").isComplete({{"modifiers", Mods{ModifierName::command}}}));
    EXPECT_FALSE(kind("keyPress").isComplete({{"keyCode", text("0")}}));
    EXPECT_TRUE(kind("keyPress").isComplete({{"keyCode", integer(0)}}));
    // A key sequence needs a non-empty file, and a mouse button needs a button.
    EXPECT_FALSE(kind("keySequence").isComplete({}));
    EXPECT_FALSE(kind("keySequence").isComplete({{"file", text("")}}));
    EXPECT_TRUE(kind("keySequence").isComplete({{"file", text("sequences/a.json")}}));
    EXPECT_FALSE(kind("mouseButton").isComplete({{"clicks", text("2")}}));
    EXPECT_TRUE(kind("mouseButton").isComplete({{"button", integer(0)}}));
    // Touch kinds are complete with no values, because their defaults fill every field.
    EXPECT_TRUE(kind("gesture").isComplete({}));
}

} // namespace
} // namespace fw

/*
 * Checks the plain-language advice built for a binding being edited. `bindingSentence` reads
 * trigger and action names through an `EditorSchema` over fake services. `mouseClickAdvice` and
 * `mouseInlineWarning` give optional warnings for mouse-button bindings, and `isAppleMultitouch`
 * classifies a device. Expected texts are glued from shared fragments, so each case spells out
 * exactly which pieces of a warning it should get.
 */
#include "editor/model/BindingAdvice.h"

#include "editor/model/EditorSchema.h"
#include "editor/model/FakeSchemaServices.h"
#include "editor/model/ValueMaking.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Fills only the fields advice reads and leaves the rest empty. The default action `lockScreen`
// makes a trigger-only case count as complete on the action side.
EditableBinding binding(std::string triggerKind, FieldValues values, std::string actionKind = "lockScreen",
                        bool enabled = true) {
    return EditableBinding{.id = {},
                           .enabled = enabled,
                           .name = "",
                           .notes = "",
                           .hud = {},
                           .triggerKind = std::move(triggerKind),
                           .triggerValues = std::move(values),
                           .actionKind = std::move(actionKind),
                           .actionValues = {},
                           .sourceProfile = {},
                           .loaded = {}};
}

// Full advice is `anyLeft`, then `worse` only while swallowing counts as on, then `modifier`.
// Swallowing counts as on when the `suppress` key is absent or holds a number, and off only for an
// explicit false.
const std::string anyLeft = "This binding fires on EVERY ordinary left click, from any mouse or trackpad.";
const std::string worse =
    "\n\nWorse: “Swallow click” is on, so those clicks would STOP WORKING as clicks — you "
    "could lose the ability to click your way back out of this.";
const std::string modifier = "\n\nAdd a modifier (Ctrl, Alt…) unless this is really what you want.";
// The inline forms are shorter and, unlike the advice, still appear for a disabled binding.
const std::string anyLeftInline =
    "This fires on EVERY ordinary left click, from any mouse or trackpad. Add a "
    "modifier (Ctrl, Alt…) unless that's really what you want.";
const std::string oneMouseInline =
    "This fires on every left click of that one mouse (other mice and the trackpad "
    "aren't affected). A modifier is still recommended.";
// Shown inline whenever no button is recorded, whether or not a device is known.
const std::string noButton =
    "No button chosen yet — press Detect and click the mouse button you want. This binding "
    "won't be saved until then.";

// Advice for a plain click recorded on a device that `isAppleMultitouch` accepts, with the device
// name in quotes.
std::string clickHint(const std::string& device) {
    return "This binding is a plain click on “" + device +
           "”.\n\nThat works, but the “Click” trigger is usually the better tool for trackpads and Magic "
           "Mice — it "
           "can tell how many fingers rest during the click.";
}
// Inline counterpart of `clickHint`.
std::string clickTip(const std::string& device) {
    return "Tip: for “" + device +
           "” the “Click” trigger is usually better — it can tell how many fingers rest during the click.";
}

// A binding missing its trigger or action gets a prompt naming what is missing instead of a
// sentence. An unknown trigger kind such as `nonsense` counts as missing, just like an empty one.
TEST(BindingAdviceTest, Sentences) {
    FakeSchemaServices services;
    const EditorSchema schema{services};
    EXPECT_EQ(
        bindingSentence(
            binding("gesture",
                    {{"device", text("trackpad")}, {"fingers", integer(3)}, {"direction", text("up")}},
                    "maximize"),
            schema),
        "When you swipe UP with 3 fingers on the Trackpad, Fernwright will maximize the current window.");
    EXPECT_EQ(bindingSentence(binding("tap", {}, ""), schema),
              "Choose an action to complete this binding — it won't be saved until then.");
    EXPECT_EQ(bindingSentence(binding("", {}, "sleep"), schema),
              "Choose a trigger to complete this binding — it won't be saved until then.");
    // Neither kind is usable here, so both are named, trigger first.
    EXPECT_EQ(bindingSentence(binding("nonsense", {}, ""), schema),
              "Choose a trigger and an action to complete this binding — it won't be saved until then.");
    // Neither a missing button nor a disabled binding changes the sentence.
    EXPECT_EQ(
        bindingSentence(binding("mouseButton", {{"clicks", text("2")}}, "sleep", false), schema),
        "When you double-click a mouse button. Press Detect to choose which, Fernwright will put the computer "
        "to sleep.");
}

// Key-based bindings get their own prompt ending, which says the binding also won't fire.
TEST(BindingAdviceTest, AnIncompleteKeyBindingSaysItNeitherFiresNorIsSaved) {
    FakeSchemaServices services;
    const EditorSchema schema{services};
    const std::string never = " to complete this binding — it won't fire and won't be saved until then.";
    // Modifiers alone are not a key, and an empty `file` text counts as no file. A `pressKey`
    // action needs its own recorded key. When trigger and action both lack a key, only the trigger
    // is asked for.
    const std::vector<std::pair<EditableBinding, std::string>> cases{
        {binding("keyPress", {{"modifiers", Mods{ModifierName::command}}}, "sleep"),
         "Record the key" + never},
        {binding("keySequence", {{"file", text("")}}, "sleep"), "Record the key sequence" + never},
        {binding("keySequence", {}, "sleep"), "Record the key sequence" + never},
        {binding("tap", {}, "pressKey"), "Record the key that “Press a key” types" + never},
        {binding("keyPress", {}, "pressKey"), "Record the key" + never}, // the trigger first
    };
    for (const auto& [incomplete, sentence] : cases) {
        EXPECT_EQ(bindingSentence(incomplete, schema), sentence) << incomplete.triggerKind;
    }
    // Key code 0 reads as A, so zero must count as a recorded key rather than as absent.
    auto complete = binding("keyPress", {{"keyCode", integer(0)}}, "pressKey");
    complete.actionValues = {{"keyCode", integer(0)}};
    EXPECT_TRUE(bindingSentence(complete, schema).starts_with("When you press A, Fernwright will press A"))
        << bindingSentence(complete, schema);
}

// Each case pairs a mouse binding with its expected advice and inline warning, where
// `std::nullopt` means none.
TEST(BindingAdviceTest, MouseButtonAdviceAndInlineWarnings) {
    // The button is an integer but the click count is text, which is the form these values take.
    const FieldValues left{{"button", integer(0)}, {"clicks", text("1")}};
    // Recognised only through the name: vendor 76 alone does not mark a device as Apple
    // multitouch, as the `trackpadUnnamed` case shows.
    const FieldValues magicMouse{{"devName", text("Magic Mouse")}, {"devVendor", integer(76)}};
    const FieldValues trackpadUnnamed{{"devVendor", integer(76)}, {"devProduct", integer(613)}};
    struct Case {
        const char* what;
        EditableBinding binding;
        std::optional<std::string> advice;
        std::optional<std::string> inlineWarning;
    };
    // Some rules pinned here: any non-empty modifier list silences the left-click warning, while
    // an empty list does not. Unreadable clicks are warned about like a single click. `anyDevice`
    // hides the recorded Magic Mouse, so no click hint appears. A mouse with only a vendor is
    // shown as “unknown device”. A binding with no button and no device gets only the inline
    // prompt.
    const Case cases[] = {
        {"left click of any mouse", binding("mouseButton", with(left, {{"anyDevice", true}})),
         anyLeft + worse + modifier, anyLeftInline},
        {"not swallowed", binding("mouseButton", with(left, {{"suppress", false}})), anyLeft + modifier,
         anyLeftInline},
        {"swallow as a number counts as on", binding("mouseButton", with(left, {{"suppress", integer(0)}})),
         anyLeft + worse + modifier, anyLeftInline},
        {"disabled", binding("mouseButton", left, "sleep", false), std::nullopt, anyLeftInline},
        {"clicks unreadable", binding("mouseButton", {{"button", integer(0)}, {"clicks", text("x")}}),
         anyLeft + worse + modifier, anyLeftInline},
        {"empty modifier list", binding("mouseButton", with(left, {{"modifiers", Mods{}}})),
         anyLeft + worse + modifier, anyLeftInline},
        {"one mouse",
         binding("mouseButton", with(left, {{"devSerial", text("M-1")}, {"devName", text("Ergo")}})),
         "This binding fires on EVERY left click of “Ergo” (other mice and the trackpad aren't affected)." +
             worse + modifier,
         oneMouseInline},
        {"one unnamed mouse", binding("mouseButton", with(left, {{"devVendor", integer(1)}})),
         "This binding fires on EVERY left click of “unknown device” (other mice and the trackpad aren't "
         "affected)." +
             worse + modifier,
         oneMouseInline},
        {"double click of a plain mouse",
         binding("mouseButton", {{"button", integer(0)}, {"clicks", text("2")}}), std::nullopt, std::nullopt},
        {"double click on a Magic Mouse",
         binding("mouseButton", with({{"button", integer(0)}, {"clicks", text("2")}}, magicMouse)),
         clickHint("Magic Mouse"), clickTip("Magic Mouse")},
        {"Magic Mouse with any device",
         binding("mouseButton",
                 with({{"button", integer(0)}, {"clicks", text("2")}, {"anyDevice", true}}, magicMouse)),
         std::nullopt, std::nullopt},
        {"left with command on a plain mouse",
         binding("mouseButton",
                 with(left, {{"modifiers", Mods{ModifierName::command}}, {"devName", text("Ergo")}})),
         std::nullopt, std::nullopt},
        {"unnamed device is no trackpad",
         binding("mouseButton", with({{"button", integer(1)}}, trackpadUnnamed)), std::nullopt, std::nullopt},
        {"no button on a trackpad", binding("mouseButton", {{"devName", text("Apple Internal Trackpad")}}),
         clickHint("Apple Internal Trackpad"), noButton},
        {"no button, no device", binding("mouseButton", {}), std::nullopt, noButton},
        {"not a mouse binding", binding("tap", left), std::nullopt, std::nullopt},
    };
    // `SCOPED_TRACE` tags any failure with the case description.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mouseClickAdvice(c.binding), c.advice);
        EXPECT_EQ(mouseInlineWarning(c.binding), c.inlineWarning);
    }
}

// Matching is by name and ignores case. Magic Trackpad and Magic Mouse names match, but Magic
// Keyboard does not. IDs and a serial without a name never match.
TEST(BindingAdviceTest, AppleMultitouchDevicesGoByName) {
    EXPECT_TRUE(
        isAppleMultitouch({.vendorID = {}, .productID = {}, .serial = {}, .name = "Magic Trackpad 2"}));
    EXPECT_TRUE(isAppleMultitouch({.vendorID = {}, .productID = {}, .serial = {}, .name = "MAGIC MOUSE"}));
    EXPECT_FALSE(
        isAppleMultitouch({.vendorID = {}, .productID = {}, .serial = {}, .name = "Magic Keyboard"}));
    EXPECT_FALSE(isAppleMultitouch({.vendorID = 76, .productID = 613, .serial = "x", .name = {}}));
}

} // namespace
} // namespace fw

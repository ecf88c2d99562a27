/*
 * Checks `EditableBinding`, the editor's flat form of a stored `ProfileBinding`. `from` converts
 * the stored form into trigger and action kinds with loose `FieldValues` through an
 * `EditorSchema`. `toBinding` converts back and returns nothing while the binding is incomplete.
 * The tests also pin the HUD on/off switch, the device filter key with `includes`, and equality.
 */
#include "editor/model/EditableBinding.h"

#include "editor/model/EditorSchema.h"
#include "editor/model/FakeSchemaServices.h"
#include "editor/model/ValueMaking.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Each test gets fresh fake services, a schema over them, and one random id shared by every
// `edited` binding.
class EditableBindingTest : public ::testing::Test {
protected:
    FakeSchemaServices services;
    EditorSchema schema{services};
    Uuid id = Uuid::random();

    // A stored 3-finger upward trackpad swipe that maximizes the window. Only `enabled` varies
    // between callers.
    static ProfileBinding stored(std::optional<bool> enabled = std::nullopt) {
        return ProfileBinding{.trigger = {GestureTrigger{DeviceKind::trackpad, 3, Gesture::up, {}, {}}},
                              .action = {MaximizeWindowAction{}},
                              .enabled = enabled,
                              .name = {},
                              .notes = {},
                              .hud = {}};
    }
    EditableBinding edited(std::string triggerKind, FieldValues triggerValues,
                           std::string actionKind = "lockScreen", FieldValues actionValues = {}) {
        return EditableBinding{.id = id,
                               .enabled = true,
                               .name = "",
                               .notes = "",
                               .hud = {},
                               .triggerKind = std::move(triggerKind),
                               .triggerValues = std::move(triggerValues),
                               .actionKind = std::move(actionKind),
                               .actionValues = std::move(actionValues),
                               .sourceProfile = {},
                               .loaded = {}};
    }
};

// A stored binding survives the trip to the editor's form and back. The gesture is split into
// `device`, `fingers` and `direction` values.
TEST_F(EditableBindingTest, AStoredBindingConvertsToTheEditorsFormAndBack) {
    ProfileBinding binding = stored();
    binding.name = "Zoom";
    binding.notes = "";
    binding.hud = HUDConfig{.enabled = {},
                            .title = "Big",
                            .titleSize = {},
                            .subtitle = {},
                            .subtitleSize = {},
                            .duration = 2.0,
                            .background = {},
                            .textColor = {},
                            .cornerRadius = {},
                            .position = {}};
    // `from` returns an optional, so the result is checked before use.
    const auto editable = EditableBinding::from(binding, schema, id);
    ASSERT_TRUE(editable);
    EXPECT_EQ(editable->id, id);
    EXPECT_TRUE(editable->enabled);
    EXPECT_EQ(editable->name, "Zoom");
    EXPECT_EQ(editable->notes, "");
    EXPECT_EQ(editable->hud, binding.hud);
    EXPECT_EQ(editable->triggerKind, "gesture");
    EXPECT_EQ(
        editable->triggerValues,
        (FieldValues{{"device", text("trackpad")}, {"fingers", integer(3)}, {"direction", text("up")}}));
    EXPECT_EQ(editable->actionKind, "maximize");
    EXPECT_EQ(editable->sourceProfile, std::nullopt);

    // An empty notes text comes back as absent, so the expected binding drops it before the
    // comparison.
    binding.notes.reset(); // an empty text is not stored
    EXPECT_EQ(editable->toBinding(schema), binding);
}

// An absent flag and an explicit true both load as enabled and are written back as absent. Only
// false survives the round trip.
TEST_F(EditableBindingTest, OnlyAnExplicitFalseDisablesAndOnlyDisabledIsStored) {
    for (const auto enabled : {std::optional<bool>(), std::optional<bool>(true)}) {
        const auto editable = EditableBinding::from(stored(enabled), schema, id);
        ASSERT_TRUE(editable);
        EXPECT_TRUE(editable->enabled);
        EXPECT_EQ(editable->toBinding(schema)->enabled, std::nullopt);
    }
    const auto disabled = EditableBinding::from(stored(false), schema, id);
    EXPECT_FALSE(disabled->enabled);
    EXPECT_EQ(disabled->toBinding(schema)->enabled, false);
}

// `toBinding` yields a value only when both kinds are known and every required value is present
// with the right type.
TEST_F(EditableBindingTest, BindingsNotYetCompleteAreNeverStored) {
    struct Case {
        const char* what;
        EditableBinding binding;
        bool stored;
    };
    // A button given as text is rejected, while integer 0 (left button) and key code 0 (A) are
    // accepted. This shows that zero is a real value, not a missing one.
    const Case cases[] = {
        {"no trigger kind", edited("", {}), false},
        {"unknown trigger kind", edited("swipe", {}), false},
        {"no action kind", edited("tap", {}, ""), false},
        {"unknown action kind", edited("tap", {}, "explode"), false},
        {"mouse without button", edited("mouseButton", {{"clicks", text("1")}}), false},
        {"mouse with a text button", edited("mouseButton", {{"button", text("0")}}), false},
        {"mouse with the left button", edited("mouseButton", {{"button", integer(0)}}), true},
        {"key press without a key", edited("keyPress", {{"modifiers", Mods{ModifierName::command}}}), false},
        {"key press of A", edited("keyPress", {{"keyCode", integer(0)}}), true},
        {"sequence without a file", edited("keySequence", {{"file", text("")}}), false},
        {"pressed key not recorded", edited("tap", {}, "pressKey", {}), false},
        {"pressed key A", edited("tap", {}, "pressKey", {{"keyCode", integer(0)}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.binding.toBinding(schema).has_value(), c.stored);
    }
}

// Turning the HUD on creates one titled with the binding's name. Without a name it takes the
// action's display name. Without an action it gets an empty `HUDConfig`.
TEST_F(EditableBindingTest, SwitchingTheMessageOnAndOff) {
    auto named = edited("tap", {});
    named.name = "Zoom";
    named.setHUDEnabled(true, schema);
    ASSERT_TRUE(named.hud);
    EXPECT_EQ(named.hud, (HUDConfig{.enabled = {},
                                    .title = "Zoom",
                                    .titleSize = {},
                                    .subtitle = {},
                                    .subtitleSize = {},
                                    .duration = {},
                                    .background = {},
                                    .textColor = {},
                                    .cornerRadius = {},
                                    .position = {}}));

    auto unnamed = edited("tap", {});
    unnamed.setHUDEnabled(true, schema);
    EXPECT_EQ(unnamed.hud->title, "Lock screen");

    auto noAction = edited("tap", {}, "");
    noAction.setHUDEnabled(true, schema);
    EXPECT_EQ(noAction.hud, HUDConfig{});

    // Turning the HUD off only sets `enabled` to false and keeps the other settings. Turning it
    // back on clears `enabled` to absent and keeps the old title even though the name has changed.
    named.hud->duration = 3.0;
    named.setHUDEnabled(false, schema);
    EXPECT_EQ(named.hud->enabled, false);
    EXPECT_EQ(named.hud->duration, 3.0);
    named.name = "Other";
    named.setHUDEnabled(true, schema);
    EXPECT_EQ(named.hud->enabled, std::nullopt);
    EXPECT_EQ(named.hud->title, "Zoom");
    EXPECT_EQ(named.hud->duration, 3.0);

    // Turning off a HUD that never existed creates none.
    auto none = edited("tap", {});
    none.setHUDEnabled(false, schema);
    EXPECT_EQ(none.hud, std::nullopt);
}

// A key press maps to "keyboard", a gesture uses its `device` text, and a mouse button is "mouse"
// whatever its `device` value. An unchosen trigger gives an empty key.
TEST_F(EditableBindingTest, DeviceFilterKeysAndFilters) {
    EXPECT_EQ(edited("keyPress", {{"keyCode", integer(1)}}).deviceFilterKey(), "keyboard");
    EXPECT_EQ(edited("gesture", {{"device", text("magicMouse")}}).deviceFilterKey(), "magicMouse");
    EXPECT_EQ(edited("", {}).deviceFilterKey(), "");
    EXPECT_EQ(edited("gesture", {{"device", integer(1)}}).deviceFilterKey(), "keyboard");
    EXPECT_EQ(edited("mouseButton", {{"device", text("trackpad")}}).deviceFilterKey(), "mouse");

    const auto mouse = edited("mouseButton", {});
    EXPECT_TRUE(includes(DeviceFilter::all, mouse));
    EXPECT_TRUE(includes(DeviceFilter::mouse, mouse));
    EXPECT_FALSE(includes(DeviceFilter::trackpad, mouse));
    // A binding without a trigger kind shows under `all` only, even with a device value present.
    const auto unchosen = edited("", {{"device", text("trackpad")}});
    EXPECT_TRUE(includes(DeviceFilter::all, unchosen));
    for (const auto filter :
         {DeviceFilter::trackpad, DeviceFilter::magicMouse, DeviceFilter::mouse, DeviceFilter::keyboard}) {
        EXPECT_FALSE(includes(filter, unchosen)) << toString(filter);
    }
    // Filter names parse only with exact case, and an empty name parses to nothing.
    EXPECT_EQ(fromString<DeviceFilter>("magicMouse"), DeviceFilter::magicMouse);
    EXPECT_EQ(fromString<DeviceFilter>("Mouse"), std::nullopt);
    EXPECT_EQ(fromString<DeviceFilter>(""), std::nullopt);
}

// Equality compares value types as well as numbers, so integer 2 and real 2.0 differ. The id is
// compared too.
TEST_F(EditableBindingTest, EqualityIncludesTheIdAndEveryValue) {
    const auto a = edited("tap", {{"fingers", integer(2)}});
    auto b = a;
    EXPECT_EQ(a, b);
    b.triggerValues["fingers"] = 2.0;
    EXPECT_NE(a, b);
    b = a;
    b.id = Uuid::random();
    EXPECT_NE(a, b);
}

} // namespace
} // namespace fw

#include "platform/linux/wayland/sway/SwayKeyboardLayout.h"

#include "platform/linux/evdev/EvdevEventPoster.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/keys/XkbKeymap.h"
#include "platform/linux/uinput/LayoutKeys.h"
#include "platform/linux/wayland/sway/SwayShortcuts.h"
#include "platform/linux/wayland/wlroots/WlrootsVirtualInput.h"
#include "support/Eventually.h"
#include "support/HeadlessSway.h"
#include "support/KeyCodes.h"
#include "support/LayoutWatchNoticed.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"
#include "support/WaylandInputLogWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace fw {
namespace {

using Json = nlohmann::json;
constexpr std::uint64_t control = Keysyms::controlFlag;
constexpr std::int64_t keyZ = 6;

Json keyboard(const std::string& identifier, std::vector<std::string> names, int active = 0) {
    const bool isVirtual = identifier.find("virtual") != std::string::npos;
    return {{"identifier", identifier},
            {"vendor", isVirtual ? 0 : 1},
            {"product", isVirtual ? 0 : 1},
            {"type", "keyboard"},
            {"xkb_layout_names", std::move(names)},
            {"xkb_active_layout_index", active}};
}

// sway names the layouts only by their descriptions; its config gives the model and options, a keyboard's own
// lines outranking those for every keyboard and those for every input.
TEST(SwayKeyboardLayoutTest, TheLayoutIsTheKeyboardsAsSwayNamesItWithWhatItsConfigAdds) {
    const Json device = keyboard("1:1:AT_keyboard", {"German (no dead keys)", "English (US)"}, 1);
    const Json virtualOne = keyboard("0:0:virtual_keyboard", {"English (US)"});
    const Json pointer = {{"identifier", "2:2:mouse"}, {"type", "pointer"}};
    struct Case {
        const char* what;
        Json inputs;
        std::string config;
        std::optional<KeyboardLayout> expected;
    };
    const Case cases[] = {
        {"a device's keyboard before a virtual one", Json::array({pointer, virtualOne, device}),
         "input type:keyboard xkb_options ctrl:nocaps\n",
         KeyboardLayout{.layout = "de,us", .variant = "nodeadkeys,", .options = "ctrl:nocaps", .active = 1}},
        {"the keyboard's own lines outrank the others", Json::array({device}),
         "input * xkb_model pc105\ninput type:keyboard {\n    xkb_options ctrl:nocaps\n}\n"
         "input 1:1:AT_keyboard xkb_options grp:alt_shift_toggle\ninput 3:3:other xkb_model pc104\n",
         KeyboardLayout{.model = "pc105",
                        .layout = "de,us",
                        .variant = "nodeadkeys,",
                        .options = "grp:alt_shift_toggle",
                        .active = 1}},
        {"only a virtual keyboard", Json::array({virtualOne}), "", KeyboardLayout{.layout = "us"}},
        {"no keyboard: the config's layout", Json::array({pointer}),
         "set $l fr\ninput type:keyboard {\n    xkb_layout $l\n}\n", KeyboardLayout{.layout = "fr"}},
        {"no keyboard and no layout in the config", Json::array(), "input * xkb_options ctrl:nocaps\n",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string unnamed;
        EXPECT_EQ(swayKeyboardLayout(c.inputs, c.config, {}, unnamed), c.expected);
        EXPECT_EQ(unnamed, "");
    }
    std::string unnamed;
    EXPECT_EQ(swayKeyboardLayout(Json::array({keyboard("1:1:AT_keyboard", {"German", "Klingon"})}), "", {},
                                 unnamed),
              std::nullopt);
    EXPECT_EQ(unnamed, "\"German\", \"Klingon\"");
}

// sway's config names the rules that read its keyboard's layout as it names the model and options: a
// keyboard's own line outranks one for every keyboard, which outranks one for every input, and of two for the
// same the later. The keymap is read with them: under XKB's base rules the key codes are XFree86's, where the
// evdev code of the Up arrow is the Print key's.
TEST(SwayKeyboardLayoutTest, TheRulesComeFromTheConfigWithTheOtherLinesPrecedenceAndReadTheKeymap) {
    const Json device = keyboard("1:1:AT_keyboard", {"English (US)"});
    struct Case {
        const char* what;
        Json inputs;
        std::string config;
        std::string rules;
    };
    const Case cases[] = {
        {"none named", Json::array({device}), "input * xkb_model pc105\n", ""},
        {"for every input", Json::array({device}), "input * xkb_rules base\n", "base"},
        {"for every keyboard over every input", Json::array({device}),
         "input type:keyboard xkb_rules base\ninput * xkb_rules evdev\n", "base"},
        {"the keyboard's own over every keyboard", Json::array({device}),
         "input 1:1:AT_keyboard xkb_rules base\ninput type:keyboard {\n    xkb_rules evdev\n}\n", "base"},
        {"another keyboard's own is not its", Json::array({device}), "input 3:3:other xkb_rules base\n", ""},
        {"the later of two for the same", Json::array({device}),
         "input type:keyboard xkb_rules evdev\ninput type:keyboard xkb_rules base\n", "base"},
        {"no keyboard: the config's", Json::array(),
         "set $r base\ninput type:keyboard {\n    xkb_rules $r\n"
         "    xkb_layout us\n}\n",
         "base"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string unnamed;
        const auto layout = swayKeyboardLayout(c.inputs, c.config, {}, unnamed);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->rules, c.rules);
        EXPECT_EQ(layout->layout, "us");
        const auto keymap = XkbKeymap::compile(*layout);
        ASSERT_TRUE(keymap) << keymap.error();
        EXPECT_EQ(keymap->keysymAt(KEY_UP), c.rules == "base" ? XKB_KEY_Print : XKB_KEY_Up);
    }
}

// A headless sway whose config gives every keyboard the German layout. sway gives it to virtual keyboards
// too, and replaces their keymaps with its own when its input config changes.
class SwayKeyboardLayoutLiveTest : public ::testing::Test {
protected:
    static std::string missingTools() {
        const auto sway = HeadlessSway::missingTools();
        return sway.empty() ? WaylandInputLogWindow::missingTools() : sway;
    }
    static void SetUpTestSuite() {
        if (missingTools().empty()) {
            sway = std::make_unique<HeadlessSway>(
                HeadlessSway::Options{.config = "input type:keyboard {\n    xkb_layout de\n"
                                                "    xkb_options ctrl:nocaps\n}\n"});
        }
    }
    static void TearDownTestSuite() { sway.reset(); }

    void SetUp() override {
        if (const auto missing = missingTools(); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        ASSERT_EQ(sway->failure(), "");
        feed = SwayKeyboardLayout::connect(log, {.socket = sway->socket()});
        ASSERT_TRUE(feed);
    }

    // The layout as the program reads it: sway's first, the system's file (a US keyboard) after it.
    KeyboardLayoutSource layouts() {
        return KeyboardLayoutSource(
            DesktopFamily::other,
            {.configHome = folder / "config", .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=\"us\"\n")},
            feed);
    }
    // Whether sway had the binding of ours on the key (xkbcommon's code) with those modifiers: it is gone
    // afterwards, and made again where asked.
    static bool bound(std::uint32_t keycode, std::uint64_t flags, bool again = false) {
        const std::string combo = SwayShortcuts::combo(keycode, flags);
        const bool was = sway->command("mode default unbindcode --no-repeat " + combo);
        return was &&
               (!again || sway->command("mode default bindcode --no-repeat " + combo + " nop fernwright"));
    }

    static inline std::unique_ptr<HeadlessSway> sway;
    TemporaryFolder folder;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    std::shared_ptr<SwayKeyboardLayout> feed;
};

TEST_F(SwayKeyboardLayoutLiveTest, WithNoKeyboardYetTheLayoutIsSwaysConfigs) {
    EXPECT_TRUE(eventually([&] {
        return layouts().read().layout == KeyboardLayout{.layout = "de", .options = "ctrl:nocaps"};
    })) << layouts().read().from;
    EXPECT_EQ(layouts().read().from, "sway's input config");
}

// The person's layout is sway's, in every place it matters: the keys bound as sway's bindings, those posted
// through its virtual keyboard, and the tap's (which the watch wakes). A switch at run time is followed: the
// Z of a German keyboard sits where a US one has the Y, the A of a French one where it has the Q.
TEST_F(SwayKeyboardLayoutLiveTest, SwaysLayoutAndItsSwitchesPlaceTheBoundAndPostedKeys) {
    auto watch = layouts().watch();
    auto input = WlrootsVirtualInput::connect(
        {.log = log, .layouts = layouts(), .layout = {}, .display = sway->waylandSocket().string()});
    ASSERT_TRUE(input) << ::testing::PrintToString(logMessages(log));
    LayoutKeys keys{layouts()};
    EvdevEventPoster poster({.log = log,
                             .output = *input,
                             .keyOfKeysym = [&](std::uint32_t keysym) { return keys.keyOf(keysym); },
                             .keyOfKeyCode = [&](std::int64_t code) { return keys.keyOfKeyCode(code); },
                             .heldElsewhere = {}});
    auto shortcuts = SwayShortcuts::connect(log, keyboardOfLayout(layouts()), {.socket = sway->socket()});
    ASSERT_TRUE(shortcuts);
    WaylandInputLogWindow window(sway->clientEnvironment(), "fw-layout", "Layout");
    ASSERT_TRUE(window.waitFor("focused"));
    const auto typed = [&](std::int64_t code) {
        const auto key = [&](bool down) {
            return poster.post(
                {KeyboardEvent{static_cast<std::uint16_t>(code), down, 0}, kSyntheticKeyMarker});
        };
        return key(true) && key(false);
    };

    EXPECT_TRUE(eventually([&] { return layouts().read().layout.layout == "de"; }));
    shortcuts->setSwallowed({{keyZ, control}, {keyA, control}});
    EXPECT_TRUE(bound(29, control, true)) << "the German Z";
    EXPECT_TRUE(bound(38, control, true));
    ASSERT_TRUE(typed(keyZ));
    EXPECT_TRUE(window.waitFor("KeyPress z state=0x0")) << ::testing::PrintToString(window.lines());

    ASSERT_TRUE(sway->command("input type:keyboard xkb_layout fr"));
    EXPECT_TRUE(noticed(watch));
    EXPECT_EQ(layouts().read().layout, (KeyboardLayout{.layout = "fr", .options = "ctrl:nocaps"}));
    shortcuts->layoutChanged(); // as the tap tells it, once it has read the new layout
    EXPECT_TRUE(bound(24, control)) << "the French A";
    EXPECT_TRUE(bound(25, control)) << "the French Z";
    EXPECT_FALSE(bound(29, control));
    EXPECT_FALSE(bound(38, control));
    window.forget();
    ASSERT_TRUE(typed(keyA));
    EXPECT_TRUE(window.waitFor("KeyPress a state=0x0")) << ::testing::PrintToString(window.lines());
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
    ASSERT_TRUE(sway->command("input type:keyboard xkb_layout de"));
}

// Rules xkbcommon cannot compile (a name it does not know, which sway refuses too) would leave every keymap
// empty: XKB's default ones read sway's layout instead, at the start and after a change, for the program's
// virtual keyboard as for the rest, and the log says so once.
TEST(SwayKeyboardLayoutWithUnknownRules, TheDefaultRulesReadSwaysLayoutAndTheLogSaysSoOnce) {
    if (const auto missing = HeadlessSway::missingTools(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    HeadlessSway sway(
        {.config = "input type:keyboard {\n    xkb_rules no_such_rules\n    xkb_layout de\n}\n"});
    ASSERT_EQ(sway.failure(), "");
    TemporaryFolder folder;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    const auto feed = SwayKeyboardLayout::connect(log, {.socket = sway.socket()});
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->layout(), (KeyboardLayout{.rules = "evdev", .layout = "de"}));
    const KeyboardLayoutSource layouts(
        DesktopFamily::other,
        {.configHome = folder / "config", .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=\"us\"\n")},
        feed);
    const auto keymap = XkbKeymap::compile(layouts.read().layout);
    ASSERT_TRUE(keymap) << keymap.error();
    EXPECT_EQ(keymap->keysymAt(KEY_Y), XKB_KEY_z) << "the German Z";

    auto input = WlrootsVirtualInput::connect(
        {.log = log, .layouts = layouts, .layout = {}, .display = sway.waylandSocket().string()});
    ASSERT_TRUE(input) << ::testing::PrintToString(logMessages(log));
    ASSERT_TRUE(sway.command("input type:keyboard xkb_layout fr"));
    EXPECT_TRUE(
        eventually([&] { return feed->layout() == KeyboardLayout{.rules = "evdev", .layout = "fr"}; }));
    EXPECT_EQ(std::ranges::count_if(logMessages(log),
                                    [](const auto& m) { return m.find("\"no_such_rules\"") != m.npos; }),
              1)
        << ::testing::PrintToString(logMessages(log));
}

TEST(SwayKeyboardLayoutWithoutSway, NothingIsToldAndTheLogSaysWhy) {
    TemporaryFolder folder;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    EXPECT_FALSE(SwayKeyboardLayout::connect(log, {.socket = folder / "sway-ipc.sock"}));
    EXPECT_THAT(logMessages(log), ::testing::Contains(::testing::HasSubstr(
                                      "so keys are read with the system's keyboard layout, not sway's")));
}

} // namespace
} // namespace fw

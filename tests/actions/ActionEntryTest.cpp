#include "actions/ActionsFixture.h"
#include "base/UnicodeText.h"

#include <iostream>
#include <thread>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Standard output, kept for the test while it lives.
class CapturedStandardOutput {
public:
    CapturedStandardOutput()
        : previous_(std::cout.rdbuf(text_.rdbuf())) {}
    ~CapturedStandardOutput() { std::cout.rdbuf(previous_); }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

class ActionEntryTest : public ActionsFixture {};

TEST_F(ActionEntryTest, EachKindRunsOnTheMainQueueUnlessItMustNot) {
    struct Case {
        const char* name;
        ActionSpec::Kind action;
        std::size_t queued;      // work items on the main queue
        Journal onCallingThread; // platform calls made before the main queue runs
    };
    const Case cases[] = {
        {"maximize", MaximizeWindowAction{}, 1, {}},
        {"unmaximize", UnmaximizeWindowAction{}, 1, {}},
        {"center", CenterWindowAction{}, 1, {}},
        {"fullscreen", ToggleFullscreenAction{}, 1, {}},
        {"minimize", MinimizeWindowAction{}, 1, {}},
        {"hide app", HideAppAction{}, 1, {}},
        {"zone", MoveToZoneAction{}, 1, {}},
        {"adjacent zone", MoveToAdjacentZoneAction{}, 1, {}},
        {"zone in direction", MoveToZoneInDirectionAction{}, 1, {}},
        {"screen", MoveToScreenAction{}, 1, {}},
        {"display", MoveToDisplayAction{}, 1, {}},
        {"cursor", MoveCursorAction{}, 1, {}},
        {"keystroke", PressKeyAction{36, {}}, 1, {}},
        {"media key: down and up", PressKeyAction{0x10010, {}}, 2, {}},
        {"system control: down and up", SystemControlAction{}, 2, {}},
        {"mission control", MissionControlAction{}, 1, {}},
        {"app exposé", AppExposeAction{}, 1, {}},
        {"dark mode", ToggleDarkModeAction{}, 1, {}},
        {"previous app", PreviousAppAction{}, 1, {}},
        {"sleep", SleepComputerAction{}, 1, {}},
        {"lock screen", LockScreenAction{}, 1, {}},
        {"show desktop", ShowDesktopAction{}, 1, {}},
        {"shell", ShellAction{"true"}, 1, {}},
        {"shell file", ShellFileAction{"/x.sh", std::nullopt}, 1, {}},
        {"apple script", AppleScriptAction{"beep"}, 1, {}},
        {"apple script file", AppleScriptFileAction{"/x.scpt", std::nullopt}, 1, {}},
        {"open file", OpenFileAction{"/tmp"}, 1, {}},
        {"open URL", OpenURLAction{"https://example.com"}, 1, {}},
        {"app switcher: queues its own work", AppSwitcherAction{}, 1, {}},
        {"menu bar: queues its own work", ActOnMenubarAction{"File > New", std::nullopt}, 1, {}},
        {"mimic swipe: nothing to run", MimicSwipeAction{}, 0, {}},
    };
    CapturedStandardOutput output;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.clearJournal();
        // An engine's thread.
        std::thread([&] { actions.run({c.action}, std::nullopt, std::nullopt, "key"); }).join();
        EXPECT_EQ(mainQueue.pending(), c.queued);
        EXPECT_EQ(desktop.journal(), c.onCallingThread);
        EXPECT_EQ(mainQueue.runPending(), c.queued) << "a further turn of the main queue";
        if (c.queued > 0) {
            EXPECT_GT(desktop.journal().size(), c.onCallingThread.size()) << "the main queue did nothing";
        }
        mainQueue.advanceBy(2); // the app switcher's commit
    }
}

TEST_F(ActionEntryTest, TheMessageShowsForEveryActionWhateverBecomesOfIt) {
    addDisplay({0, 0, 1440, 900});
    HUDConfig message;
    message.title = "{{trigger}}";
    message.subtitle = "{{action}}";
    struct Case {
        ActionSpec action;
        const char* name;
    };
    const Case cases[] = {
        {{MaximizeWindowAction{}}, "maximize window"}, // with no window to maximize
        {{ShellFileAction{"", std::nullopt}}, "run script "},
        {{MimicSwipeAction{}}, "live mimic swipe (horizontal)"},
    };
    CapturedStandardOutput output;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.shown.reset();
        actions.run(c.action, std::nullopt, message, "⌘K");
        mainQueue.runPending();
        ASSERT_TRUE(presenter.shown.has_value());
        EXPECT_EQ(presenter.shown->title, "⌘K");
        EXPECT_EQ(presenter.shown->subtitle, trimmedWhitespace(c.name));
    }
    EXPECT_THAT(logged(), ElementsAre("Run script (file): no file configured"));
}

TEST_F(ActionEntryTest, MimicSwipeOnlySaysItNeedsAGesture) {
    CapturedStandardOutput output;
    debug = false;
    perform(MimicSwipeAction{MimicAxis::horizontal, 2.0});
    EXPECT_EQ(output.text(), "mimicSwipe only works bound to a gesture trigger\n");
    EXPECT_THAT(desktop.journal(), IsEmpty());
    EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(ActionEntryTest, TheAppSwitcherHearsWhichDeviceFiredAndItsDefaults) {
    actions.run({AppSwitcherAction{}}, std::nullopt, std::nullopt, "key");
    actions.run({AppSwitcherAction{}}, std::nullopt, std::nullopt, "key");
    mainQueue.runPending();
    mainQueue.advanceBy(1.5);
    actions.run({AppSwitcherAction{}}, DeviceKind::magicMouse, std::nullopt, "3-finger swipe LEFT");
    mainQueue.runPending();
    EXPECT_THAT(logged(), ElementsAre("App switcher: open (selecting previous) — holding until 1.5s idle",
                                      "App switcher: next", "App switcher: commit",
                                      "App switcher: open (selecting previous) — holding until Magic Mouse "
                                      "fingers lift"));
}

TEST_F(ActionEntryTest, WindowActionsTakeTheirDefaultsWhenStoredWithout) {
    addDisplay({0, 0, 1440, 900});
    addDisplay({1440, 0, 1000, 800});
    const AXElement window = focusWindow({1500, 100, 400, 300}, true);
    perform(CenterWindowAction{});
    EXPECT_EQ(desktop.frame(window), Rect(1740, 250, 400, 300)); // on its own display

    desktop.clearJournal();
    perform(MaximizeWindowAction{});
    EXPECT_THAT(desktop.journal("ax.set"), Contains("ax.set app100 AXEnhancedUserInterface false"));
    desktop.clearJournal();
    perform(UnmaximizeWindowAction{});
    EXPECT_THAT(desktop.journal("ax.set"), Contains("ax.set app100 AXEnhancedUserInterface false"));
    desktop.clearJournal();
    perform(MaximizeWindowAction{false});
    EXPECT_THAT(desktop.journal("ax.set"), Not(Contains("ax.set app100 AXEnhancedUserInterface false")));
}

TEST_F(ActionEntryTest, WithoutAFocusedWindowAWindowActionLogsNothing) {
    addDisplay({0, 0, 1440, 900});
    perform(MaximizeWindowAction{});
    perform(CenterWindowAction{});
    EXPECT_THAT(logged(), IsEmpty());
    EXPECT_THAT(traced(),
                ElementsAre("[max] no focused window / frame", "[center] no focused window / frame"));
}

TEST_F(ActionEntryTest, TheMainQueueKeepsTheOrderOfTheTriggers) {
    actions.run({PressKeyAction{0x10010, {}}}, std::nullopt, std::nullopt, "key");
    actions.run({PressKeyAction{36, {}}}, std::nullopt, std::nullopt, "key");
    actions.run({OpenURLAction{"https://example.com"}}, std::nullopt, std::nullopt, "key");
    mainQueue.runPending();
    EXPECT_THAT(desktop.journal(),
                ElementsAre("post system 8 flags=0xa00 data1=0x100a00 data2=-1 marker=0x46576b657973",
                            "post system 8 flags=0xb00 data1=0x100b00 data2=-1 marker=0x46576b657973",
                            "post key 36 down flags=0x0 marker=0x46576b657973",
                            "post key 36 up flags=0x0 marker=0x46576b657973",
                            "workspace.openURL https://example.com"));
}

} // namespace
} // namespace fw

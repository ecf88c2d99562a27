/*
 * Tests the app switcher, which opens by posting Command-down then a Tab press, steps with further
 * Tab or Shift-Tab presses, and commits by posting Command-up. A switcher opened by a key commits
 * after 1.5 s without triggers, while one opened by a touch device waits for that kind of device's
 * fingers to lift, with a 10 s guard. Each test calls trigger(), advances the manual clock through
 * the main queue, and then compares the posted-key journal, the recorded pauses and the activity
 * log. The tests also check shouldSwallowTabDown, which counts the Tabs the switcher posted.
 */
#include "actions/ActionsFixture.h"

namespace fw {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Modifier flags as postedKey prints them in hex; cmdShift is cmd with the 0x20000 bit added.
constexpr std::uint64_t cmd = 0x100000;
constexpr std::uint64_t cmdShift = 0x120000;

const std::string cmdDown = postedKey(0x37, true, cmd);
// Command-up carries no flags, while both Tab events keep cmd because Command is still held when
// they are posted.
const std::string cmdUp = postedKey(0x37, false, 0);
const std::string tabDown = postedKey(0x30, true, cmd);
const std::string tabUp = postedKey(0x30, false, cmd);
const std::string shiftTabDown = postedKey(0x30, true, cmdShift);
const std::string shiftTabUp = postedKey(0x30, false, cmdShift);

class AppSwitcherTest : public ActionsFixture {
protected:
    // Runs the main queue after the trigger so that any work the trigger queued has posted its
    // keys before the test reads the journal.
    void trigger(std::optional<DeviceKind> from, SwitcherReentry whenOpen = SwitcherReentry::next,
                 SwitcherOpenSelect openSelects = SwitcherOpenSelect::previous) {
        appSwitcher.trigger(from, whenOpen, openSelects);
        mainQueue.runPending();
    }

    Journal posted() const { return desktop.journal("post"); }
};

TEST_F(AppSwitcherTest, AKeyTriggerOpensAndCommitsAfterTheIdleTime) {
    trigger(std::nullopt);
    EXPECT_THAT(posted(), ElementsAre(cmdDown, tabDown, tabUp));
    // A single 20 ms pause comes after the first posted event (Command-down) and before the Tab.
    EXPECT_EQ(pause.gaps, (std::vector<RecordingPause::Gap>{{milliseconds(20), 1}}));

    // RecordingPause has already moved the clock by that 20 ms, so opened is 0.02 and the commit
    // falls due at 1.52.
    const double opened = clock.now();
    mainQueue.advanceTo(opened + 1.49);
    EXPECT_EQ(posted().size(), 3u);
    mainQueue.advanceTo(opened + 1.5);
    EXPECT_THAT(posted(), ElementsAre(cmdDown, tabDown, tabUp, cmdUp));
    EXPECT_THAT(logged(), ElementsAre("App switcher: open (selecting previous) — holding until 1.5s idle",
                                      "App switcher: commit"));
}

TEST_F(AppSwitcherTest, EachFurtherTriggerStepsAndRestartsTheIdleTime) {
    trigger(std::nullopt);
    mainQueue.advanceTo(1.0);
    trigger(std::nullopt);
    mainQueue.advanceTo(2.0);
    // Each trigger restarts the idle time, so this one at 2.0 moves the commit to 3.5; prev steps
    // with Shift-Tab.
    trigger(std::nullopt, SwitcherReentry::prev);
    mainQueue.advanceTo(3.49);
    EXPECT_THAT(posted(), ElementsAre(cmdDown, tabDown, tabUp, tabDown, tabUp, shiftTabDown, shiftTabUp));
    mainQueue.advanceTo(3.5);
    EXPECT_EQ(posted().back(), cmdUp);
    EXPECT_THAT(logged(), ElementsAre("App switcher: open (selecting previous) — holding until 1.5s idle",
                                      "App switcher: next", "App switcher: prev", "App switcher: commit"));
}

// The second touch trigger only steps. Five seconds stays inside the 10 s guard, and a lift on a
// Magic Mouse is a different kind of device, so neither one commits.
TEST_F(AppSwitcherTest, ATouchTriggerHoldsUntilTheFingersOfItsKindOfDeviceLift) {
    trigger(DeviceKind::trackpad);
    trigger(DeviceKind::trackpad);
    mainQueue.advanceBy(5);
    appSwitcher.deviceAllFingersLifted(DeviceKind::magicMouse);
    mainQueue.runPending();
    EXPECT_THAT(posted(), ElementsAre(cmdDown, tabDown, tabUp, tabDown, tabUp));

    appSwitcher.deviceAllFingersLifted(DeviceKind::trackpad);
    mainQueue.runPending();
    EXPECT_EQ(posted().back(), cmdUp);
    EXPECT_THAT(logged(),
                ElementsAre("App switcher: open (selecting previous) — holding until Trackpad fingers lift",
                            "App switcher: next", "App switcher: commit"));
}

// A finger lift does not end a switcher that a key opened; only the 1.5 s idle time does.
TEST_F(AppSwitcherTest, ASwitcherOpenedByAKeyWaitsForItsIdleTimeWhenFingersLift) {
    trigger(std::nullopt);
    appSwitcher.deviceAllFingersLifted(DeviceKind::trackpad);
    mainQueue.runPending();
    EXPECT_EQ(posted().size(), 3u);
    mainQueue.advanceBy(1.5);
    EXPECT_EQ(posted().back(), cmdUp);
}

// Selecting current posts a Tab and then a Shift-Tab, so the highlight returns to the current
// application; pauses come after event 1 and after event 3.
TEST_F(AppSwitcherTest, OpeningOnTheCurrentApplicationStepsBackAndExpectsBothTabs) {
    trigger(std::nullopt, SwitcherReentry::next, SwitcherOpenSelect::current);
    EXPECT_THAT(posted(), ElementsAre(cmdDown, tabDown, tabUp, shiftTabDown, shiftTabUp));
    EXPECT_EQ(pause.gaps, (std::vector<RecordingPause::Gap>{{milliseconds(20), 1}, {milliseconds(20), 3}}));
    EXPECT_EQ(logged().front(), "App switcher: open (selecting current) — holding until 1.5s idle");

    // The tap sees the two posted Tabs come by, then a physical one.
    EXPECT_FALSE(appSwitcher.shouldSwallowTabDown());
    EXPECT_FALSE(appSwitcher.shouldSwallowTabDown());
    EXPECT_TRUE(appSwitcher.shouldSwallowTabDown());
    mainQueue.runPending();
    EXPECT_EQ(logged().back(), "App switcher: swallowed duplicate Tab");
}

// The swallow count belongs to each opening. A new switcher lets its own one Tab pass and swallows
// only the next one.
TEST_F(AppSwitcherTest, ATabWhileClosedPassesAndTheCountStartsAfreshOnEveryOpen) {
    EXPECT_FALSE(appSwitcher.shouldSwallowTabDown());
    trigger(std::nullopt);
    mainQueue.advanceBy(1.5);
    EXPECT_FALSE(appSwitcher.shouldSwallowTabDown()); // closed again
    // The tap never saw the first switcher's Tab: the new one expects only its own.
    trigger(std::nullopt);
    EXPECT_FALSE(appSwitcher.shouldSwallowTabDown());
    EXPECT_TRUE(appSwitcher.shouldSwallowTabDown());
}

TEST_F(AppSwitcherTest, IgnoreLeavesAnOpenSwitcherAsItIs) {
    trigger(std::nullopt);
    trigger(std::nullopt, SwitcherReentry::ignore);
    EXPECT_EQ(posted().size(), 3u);
    EXPECT_EQ(logged().back(), "App switcher: trigger ignored (already open)");
    // With ignore, the idle timer was not restarted, so exactly one timer, the commit, fires 1.5 s
    // after the opening.
    EXPECT_EQ(mainQueue.advanceBy(1.5), 1u); // the commit, still 1.5 s after the opening
    EXPECT_EQ(posted().back(), cmdUp);
}

TEST_F(AppSwitcherTest, RestartCancelsWithEscapeAndOpensAfresh) {
    trigger(DeviceKind::trackpad);
    trigger(std::nullopt, SwitcherReentry::restart);
    EXPECT_THAT(posted(), ElementsAre(cmdDown, tabDown, tabUp, postedKey(0x35, true, cmd),
                                      postedKey(0x35, false, cmd), cmdUp, cmdDown, tabDown, tabUp));
    // The 30 ms pause follows the sixth event (Command-up after the cancel), and the 20 ms pause
    // of the new opening follows the seventh.
    EXPECT_EQ(pause.gaps, (std::vector<RecordingPause::Gap>{
                              {milliseconds(20), 1}, {milliseconds(30), 6}, {milliseconds(20), 7}}));
    EXPECT_THAT(logged(),
                ElementsAre("App switcher: open (selecting previous) — holding until Trackpad fingers lift",
                            "App switcher: cancel",
                            "App switcher: open (selecting previous) — holding until 1.5s idle"));
    // The fresh switcher belongs to the key now: the trackpad's fingers no longer close it.
    appSwitcher.deviceAllFingersLifted(DeviceKind::trackpad);
    mainQueue.runPending();
    EXPECT_EQ(posted().size(), 9u);
    mainQueue.advanceBy(1.5);
    EXPECT_EQ(posted().back(), cmdUp);
}

TEST_F(AppSwitcherTest, CommandIsNeverLeftHeld) {
    struct Case {
        const char* name;
        std::function<void()> event;
    };
    // Each case reaches Command-up by a different path: a stopped engine, a removed device, or the
    // 10 s guard.
    const Case cases[] = {
        {"engine stops", [this] { appSwitcher.engineStopped(); }},
        {"holding device goes away", [this] { appSwitcher.deviceRemoved(DeviceKind::trackpad); }},
        {"fingers never reported lifted", [this] { mainQueue.advanceBy(10); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal is cleared for each case, but the log keeps growing, so the check after the
        // loop reads the guard's message from the last case.
        desktop.clearJournal();
        trigger(DeviceKind::trackpad);
        c.event();
        mainQueue.runPending();
        EXPECT_THAT(posted(), ElementsAre(cmdDown, tabDown, tabUp, cmdUp));
        EXPECT_EQ(logged().back(), "App switcher: commit");
        EXPECT_FALSE(appSwitcher.shouldSwallowTabDown()); // closed
    }
    EXPECT_EQ(logged()[logged().size() - 2], "App switcher: Trackpad fingers not reported lifted within 10s");
}

TEST_F(AppSwitcherTest, TheHeldGuardCountsFromTheLastStepAndSparesOtherDevices) {
    // The second trigger at 9 restarts the 10 s guard, so Command-up comes at 19 and not at 10.02.
    // Removing a Magic Mouse leaves the switcher that the trackpad holds.
    trigger(DeviceKind::trackpad); // at 0.02, after its pause
    mainQueue.advanceTo(9);
    trigger(DeviceKind::trackpad);
    appSwitcher.deviceRemoved(DeviceKind::magicMouse);
    mainQueue.advanceTo(18.99);
    EXPECT_NE(posted().back(), cmdUp);
    mainQueue.advanceTo(19);
    EXPECT_EQ(posted().back(), cmdUp);
}

TEST_F(AppSwitcherTest, StoppingTheEngineWithTheSwitcherClosedPostsNothing) {
    // With no switcher open, neither event has a Command key to release.
    appSwitcher.engineStopped();
    appSwitcher.deviceRemoved(DeviceKind::trackpad);
    mainQueue.runPending();
    EXPECT_THAT(posted(), IsEmpty());
    EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(AppSwitcherTest, AKeyThatCannotBePostedIsSkippedAndTheSwitcherGoesOn) {
    // This refuses code 48, which is 0x30, the Tab key-down. The journal still records the event,
    // but the poster lists only two events.
    desktop.fail("post key 48 down");
    trigger(std::nullopt);
    EXPECT_THAT(posted(), ElementsAre(cmdDown, tabDown, tabUp)); // journalled, the Tab-down not posted
    EXPECT_EQ(desktop.eventPoster().posted().size(), 2u);
    mainQueue.advanceBy(1.5);
    EXPECT_EQ(logged().back(), "App switcher: commit");
}

} // namespace
} // namespace fw
